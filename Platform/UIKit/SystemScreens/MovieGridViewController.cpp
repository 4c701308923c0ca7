/*
 * Builds the movie picker's grid: a scroll view with one tile per movie path, three to a row, or a
 * centred text when the list is empty. viewDidLoad creates the tiles and hooks the grid's
 * layoutSubviews to layoutTiles. loadThumbnails then sends each movie to a global queue to read
 * its duration and one frame, and hops back to the main queue to give that tile its picture by
 * index. Tapping a tile calls the pick callback with its path, and every callback holds the
 * controller weakly.
 */
#include "UIKit/SystemScreens/MovieGridViewController.h"

#include "AVFoundation/AVAsset.h"
#include "AVFoundation/AVAssetImageGenerator.h"
#include "Foundation/DispatchQueue.h"
#include "UIKit/SystemScreens/SystemScreenButton.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIScrollView.h"

#include <cmath>

namespace {

constexpr int columns = 3;
constexpr CGFloat gap = 2;
constexpr CGFloat nameHeight = 22;

// Rounds to whole seconds and formats as minutes:seconds: 125.4 gives "2:05". NaN, infinity or a
// negative value, such as the -1 used when no asset loads, gives an empty string.
std::string durationText(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return "";
    auto whole = static_cast<long>(std::lround(seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

// A movie's tile: the picture above, the name below, the duration over the picture's corner.
class MovieTile : public SystemScreenButton {
public:
    static std::shared_ptr<MovieTile> make(const std::string& name, std::function<void()> action)
    {
        auto tile = std::make_shared<MovieTile>();
        tile->titleLabel()->setText(name);
        tile->titleLabel()->setFont(UIFont::systemFontOfSize(11));
        tile->titleLabel()->setTextColor(UIColor::makeWhite(0.2, 1));
        tile->setAction(std::move(action));
        tile->m_picture = UIImageView::make();
        tile->m_picture->setBackgroundColor(UIColor::makeWhite(0.85, 1));
        tile->m_picture->setContentMode(UIViewContentMode::ScaleAspectFill);
        tile->m_picture->setClipsToBounds(true);
        tile->m_picture->setUserInteractionEnabled(false);
        tile->addSubview(tile->m_picture);
        tile->m_duration = UILabel::make();
        tile->m_duration->setFont(UIFont::systemFontOfSize(11, UIFontWeight::semibold));
        tile->m_duration->setTextColor(UIColor::white());
        tile->m_duration->setTextAlignment(NSTextAlignment::Right);
        tile->m_duration->setUserInteractionEnabled(false);
        tile->addSubview(tile->m_duration);
        return tile;
    }

    void setPicture(const UIImageRef& image, double seconds)
    {
        m_picture->setImage(image);
        m_duration->setText(image ? durationText(seconds) : std::string {});
    }

    void layoutSubviews() override
    {
        SystemScreenButton::layoutSubviews();
        CGRect bounds = this->bounds();
        // The picture takes the full width and the height left above the name strip; a
        // 120-point-tall tile gives a 98-point picture, with the duration label starting at y =
        // 80.
        CGFloat side = std::max<CGFloat>(bounds.height() - nameHeight, 0);
        m_picture->setFrame({ 0, 0, bounds.width(), side });
        m_duration->setFrame({ 4, side - 18, bounds.width() - 8, 16 });
        titleLabel()->setFrame({ 2, side, bounds.width() - 4, nameHeight });
    }

private:
    std::shared_ptr<UIImageView> m_picture;
    std::shared_ptr<UILabel> m_duration;
};

// Lays the tiles out whenever the grid's size changes.
class GridView : public UIScrollView {
public:
    std::function<void()> onLayout;
    void layoutSubviews() override
    {
        UIScrollView::layoutSubviews();
        if (onLayout)
            onLayout();
    }
};

}

MovieGridViewController::MovieGridViewController(std::vector<std::filesystem::path> movies, std::string emptyText,
    std::function<void(const std::filesystem::path&)> pick)
    : m_movies(std::move(movies))
    , m_emptyText(std::move(emptyText))
    , m_pick(std::move(pick))
{
}

void MovieGridViewController::loadView()
{
    auto grid = std::make_shared<GridView>();
    grid->setFrame(UIScreen::main()->bounds());
    grid->setBackgroundColor(UIColor::white());
    m_scrollView = grid;
    setView(grid);
}

void MovieGridViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    if (m_movies.empty()) {
        auto label = UILabel::make();
        label->setText(m_emptyText);
        label->setNumberOfLines(0);
        label->setTextAlignment(NSTextAlignment::Center);
        label->setTextColor(UIColor::makeWhite(0.45, 1));
        label->setFont(UIFont::systemFontOfSize(15));
        m_scrollView->addSubview(label);
    }
    std::weak_ptr<MovieGridViewController> weakSelf = self<MovieGridViewController>();
    for (auto& movie : m_movies) {
        auto tile = MovieTile::make(movie.filename().string(), [weakSelf, movie] {
            if (auto self = weakSelf.lock(); self && self->m_pick)
                self->m_pick(movie);
        });
        m_scrollView->addSubview(tile);
        m_tiles.push_back(tile);
    }
    std::static_pointer_cast<GridView>(m_scrollView)->onLayout = [weakSelf] {
        if (auto self = weakSelf.lock())
            self->layoutTiles();
    };
    loadThumbnails();
}

void MovieGridViewController::layoutTiles()
{
    CGRect bounds = m_scrollView->bounds();
    UIEdgeInsets safe = m_scrollView->safeAreaInsets();
    // Tile width shares the bounds among three columns after four 2-point gaps: at 375 points this
    // gives (375 - 8) / 3 = 122.33. The floor of 1 keeps frames positive on a very narrow view.
    CGFloat width = std::max<CGFloat>((bounds.width() - gap * (columns + 1)) / columns, 1);
    CGFloat height = width + nameHeight;
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        auto column = static_cast<CGFloat>(i % columns);
        auto row = static_cast<CGFloat>(i / columns);
        // Tile i goes to column i % 3 and row i / 3, so i = 4 sits in row 1, column 1; rows start
        // below the top safe inset.
        m_tiles[i]->setFrame({ gap + column * (width + gap), safe.top + gap + row * (height + gap), width, height });
    }
    // Rows are rounded up, so seven tiles need three rows; both safe insets are added so the last
    // row can scroll clear of the bottom.
    auto rows = static_cast<CGFloat>((m_tiles.size() + columns - 1) / columns);
    m_scrollView->setContentSize({ bounds.width(), safe.top + gap + rows * (height + gap) + safe.bottom });
    // With no tiles, the empty-text label is taken as the last subview and placed 24 points in
    // from each side.
    if (m_tiles.empty() && !m_scrollView->subviews().empty())
        m_scrollView->subviews().back()->setFrame({ 24, safe.top + 40, std::max<CGFloat>(bounds.width() - 48, 0), 80 });
}

void MovieGridViewController::loadThumbnails()
{
    // Thumbnail size is in pixels: a third of the screen width times the scale. A 375-point, 2x
    // screen holds each frame to 250 pixels on its longest side.
    CGFloat side = UIScreen::main()->bounds().width() / columns * UIScreen::main()->scale();
    std::weak_ptr<MovieGridViewController> weakSelf = self<MovieGridViewController>();
    for (std::size_t i = 0; i < m_movies.size(); ++i) {
        DispatchQueue::global()->async([weakSelf, i, movie = m_movies[i], side] {
            auto asset = AVURLAsset::make(movie.string());
            CGImageRef picture;
            double seconds = -1;
            if (asset) {
                seconds = CMTimeGetSeconds(asset->duration());
                auto generator = AVAssetImageGenerator::make(asset);
                generator->appliesPreferredTrackTransform = true;
                generator->maximumSize = { side, side };
                // The frame is taken at half the duration, capped at one second and never below
                // zero: 10 seconds gives 1.0, 1.2 seconds gives 0.6, and the unknown -1 gives 0,
                // at a timescale of 600.
                picture = generator->copyCGImageAtTime(CMTimeMakeWithSeconds(std::min(1.0, std::max(seconds / 2, 0.0)), 600));
            }
            // Views are touched only back on the main queue; the index check skips a tile list
            // that no longer has that entry.
            DispatchQueue::main()->async([weakSelf, i, picture, seconds] {
                auto self = weakSelf.lock();
                if (!self || i >= self->m_tiles.size())
                    return;
                auto tile = std::static_pointer_cast<MovieTile>(self->m_tiles[i]);
                tile->setPicture(picture ? UIImage::make(picture, UIScreen::main()->scale()) : nullptr, seconds);
                ++self->m_thumbnailsShown;
            });
        });
    }
}
