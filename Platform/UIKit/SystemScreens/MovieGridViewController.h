#pragma once

#include "UIKit/ViewControllers/UIViewController.h"

#include <filesystem>
#include <functional>
#include <vector>

class SystemScreenButton;
class UIScrollView;

// The picker's grid: one tile per movie (its first frame and its name), three to a row, in a
// scroll view. Thumbnails are decoded on a global queue and shown as they come.
class MovieGridViewController : public UIViewController {
public:
    MovieGridViewController(std::vector<std::filesystem::path> movies, std::string emptyText, std::function<void(const std::filesystem::path&)> pick);

    const std::vector<std::filesystem::path>& movies() const { return m_movies; }
    const std::vector<std::shared_ptr<SystemScreenButton>>& tiles() const { return m_tiles; }
    // How many thumbnails have arrived.
    std::size_t thumbnailsShown() const { return m_thumbnailsShown; }

    void loadView() override;
    void viewDidLoad() override;

private:
    void layoutTiles();
    void loadThumbnails();

    std::vector<std::filesystem::path> m_movies;
    std::string m_emptyText;
    std::function<void(const std::filesystem::path&)> m_pick;
    std::shared_ptr<UIScrollView> m_scrollView;
    std::vector<std::shared_ptr<SystemScreenButton>> m_tiles;
    std::size_t m_thumbnailsShown { 0 };
};
