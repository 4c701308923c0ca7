#include "UIKit/Application/UIEventSynthesizer.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/Application/UIWindowDisplay.h"
#include "UIKit/Lists/UICollectionView.h"
#include "UIKit/Lists/UICollectionViewFlowLayout.h"
#include "UIKit/Text/UITextView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

// Peers measured in the same run: scrolling a collection of 100,000 items against one of 10
// (targets: a frame's layout and draw under 4 ms at 390 × 844 @2, and the ratio near 1), and a
// key typed into a text view holding 100 KB against one holding 1 KB (target: under 2 ms of
// processor time from the key's event to the window's picture).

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

double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Its drawing timed apart from the rest of the frame.
class TimedTextView : public UITextView {
public:
    using UITextView::UITextView;
    double drawing { 0 };
    void draw(const CGRect& rect) override
    {
        double start = threadSeconds();
        UITextView::draw(rect);
        drawing += threadSeconds() - start;
    }
};

std::string textOfSize(std::size_t size)
{
    std::string paragraph = "The quick brown fox jumps over the lazy dog, and then it rests a while under the old tree. ";
    std::string text;
    while (text.size() < size)
        text += paragraph + paragraph + "\n";
    text.resize(size);
    return text;
}

// One key, from the SDL event to the window's new picture at scale 2 (SDL's dummy driver): a
// character typed, then taken back with Backspace so that the size stays, the caret in the
// middle of the text. Processor time per key, split into the view's drawing, the rest of the
// frame (layout and compositing) and the rest of the key's handling (the edit and laying out the
// edited paragraph). The text storage edit and the paragraph's Pango layout alone are measured
// on a layout of the same text.
void TypeIntoTextView(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    UIScreen::main()->setScale(2);
    std::string text = textOfSize(static_cast<std::size_t>(state.range(0)));
    auto window = UIWindow::make({ 0, 0, 390, 844 });
    auto view = std::make_shared<TimedTextView>(CGRect { 0, 0, 390, 844 });
    view->setText(text);
    window->addSubview(view);
    UIEventSynthesizer synthesizer(window);
    view->becomeFirstResponder();
    view->setSelectedRange({ text.size() / 2, 0 });
    window->screenshot();
    UIWindowDisplay::shared().drawFrame();
    TextBlockLayout layout;
    layout.setWrapWidth(380);
    layout.setText(text);
    layout.size();
    double handling = 0, frame = 0, edit = 0, paragraph = 0;
    view->drawing = 0;
    bool typed = false;
    std::size_t keys = 0;
    for (auto _ : state) {
        double start = threadSeconds();
        if (typed)
            synthesizer.pressKey({ UIKeyInputDelete });
        else
            synthesizer.typeText("a");
        double handled = threadSeconds();
        UIWindowDisplay::shared().drawFrame();
        double drawn = threadSeconds();
        handling += handled - start;
        frame += drawn - handled;
        state.PauseTiming();
        double editStart = threadSeconds();
        if (typed)
            layout.replace(text.size() / 2, text.size() / 2 + 1, {});
        else
            layout.replace(text.size() / 2, text.size() / 2, "a");
        double edited = threadSeconds();
        layout.size();
        double laidOut = threadSeconds();
        edit += edited - editStart;
        paragraph += laidOut - edited;
        state.ResumeTiming();
        typed = !typed;
        ++keys;
    }
    double perKey = 1000.0 / static_cast<double>(std::max<std::size_t>(keys, 1));
    state.counters["key_ms"] = (handling + frame) * perKey;
    state.counters["handling_ms"] = handling * perKey;
    state.counters["draw_ms"] = view->drawing * perKey;
    state.counters["composite_ms"] = (frame - view->drawing) * perKey;
    state.counters["edit_ms"] = edit * perKey;
    state.counters["layout_ms"] = paragraph * perKey;
    if (view->text() != text && view->text().size() != text.size() + 1)
        state.SkipWithError("the keys did not reach the text view");
    window->close();
}
BENCHMARK(TypeIntoTextView)->Arg(1024)->Arg(100 * 1024)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
