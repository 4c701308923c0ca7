#include "UIKit/Lists/UICollectionView.h"
#include "UIKit/Lists/UICollectionViewFlowLayout.h"
#include "UIKit/Text/UITextView.h"
#include "UIKit/UILabel.h"

#include <benchmark/benchmark.h>

// Peers measured in the same run: scrolling a collection of 100,000 items against one of 10
// (targets: a frame's layout and draw under 4 ms at 390 × 844 @2, and the ratio near 1), and a
// key typed into a text view holding 100 KB against one holding 1 KB (target: under 2 ms).

namespace {

class LabelCell : public UICollectionViewCell {
public:
    explicit LabelCell(const CGRect& frame) : UICollectionViewCell(frame), label(UILabel::make())
    {
        label->setTextAlignment(NSTextAlignment::Center);
        contentView()->addSubview(label);
    }
    void layoutSubviews() override
    {
        UICollectionViewCell::layoutSubviews();
        label->setFrame(contentView()->bounds());
    }
    UILabelRef label;
};

class Numbers : public UICollectionViewDataSource {
public:
    explicit Numbers(long count) : count(count) { }
    long count;
    long collectionViewNumberOfItemsInSection(UICollectionView&, long) override { return count; }
    UICollectionViewCellRef collectionViewCellForItemAt(UICollectionView& view, const NSIndexPath& path) override
    {
        auto cell = std::static_pointer_cast<LabelCell>(view.dequeueReusableCellWithReuseIdentifier("Cell", path));
        cell->contentView()->setBackgroundColor(UIColor::makeHSBA((path.item % 37) / 37.0, 0.5, 0.9, 1));
        cell->label->setText(std::to_string(path.item));
        return cell;
    }
};

// One frame: scroll by a step, lay out, draw the screen at scale 2. The 10-item list is scrolled
// over the same distances (its cells leave the screen and come back).
void ScrollCollection(benchmark::State& state)
{
    auto numbers = std::make_shared<Numbers>(state.range(0));
    auto layout = UICollectionViewFlowLayout::make();
    layout->setItemSize({ 90, 90 });
    auto view = UICollectionView::make({ 0, 0, 390, 844 }, layout);
    view->registerClass<LabelCell>("Cell");
    view->setDataSource(numbers);
    view->renderImage(2);
    double offset = 0;
    std::size_t shown = 0, frames = 0;
    for (auto _ : state) {
        offset = offset > 1500 ? 0 : offset + 23;
        view->setContentOffset({ 0, offset });
        auto image = view->renderImage(2);
        benchmark::DoNotOptimize(image);
        shown += view->visibleCells().size();
        ++frames;
    }
    state.counters["cells"] = static_cast<double>(shown) / static_cast<double>(std::max<std::size_t>(frames, 1));
}
BENCHMARK(ScrollCollection)->Arg(10)->Arg(100000)->Unit(benchmark::kMillisecond);

// One key: a character typed (then taken back, so that the size stays), laid out and drawn at
// scale 2, the caret in the middle of the text.
void TypeIntoTextView(benchmark::State& state)
{
    std::string paragraph = "The quick brown fox jumps over the lazy dog, and then it rests a while under the old tree. ";
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0)))
        text += paragraph + paragraph + "\n";
    text.resize(static_cast<std::size_t>(state.range(0)));
    auto view = UITextView::make({ 0, 0, 390, 844 });
    view->setText(text);
    view->becomeFirstResponder();
    view->setSelectedRange({ text.size() / 2, 0 });
    view->renderImage(2);
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            view->deleteBackward();
        else
            view->insertText("a");
        typed = !typed;
        auto image = view->renderImage(2);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(TypeIntoTextView)->Arg(1024)->Arg(100 * 1024)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
