/*
 * Tests text editing in fields and text views through a WindowDriver that delivers taps, drags,
 * keys and clock steps, and the block text layout and UTF-16 offset helpers beneath them.
 * FieldDelegate logs each delegate call as a string and refuses a change whose replacement equals
 * refuse; ViewDelegate collects replacement texts and counts changes; RecordingTextView keeps
 * every rectangle passed to draw. samePixels compares two images' sizes and then their bytes. The
 * tests cover delegate order, grapheme-cluster steps, selection and clipboard, caret blinking and
 * composed text, partial redraws, and random edits of a block layout.
 */
#include "../WindowDriver.h"

#include "UIKit/Application/UIWindowDisplay.h"
#include "UIKit/Application/UIWindowHost.h"
#include "UIKit/Text/TextBoundaries.h"
#include "UIKit/Text/UITextField.h"
#include "UIKit/Text/UITextView.h"
#include "UIKit/UIPasteboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

class FieldDelegate : public UITextFieldDelegate {
public:
    std::vector<std::string> calls;
    std::string refuse;
    // Records before returning true through the comma operator, so every begin is logged and
    // allowed.
    bool textFieldShouldBeginEditing(UITextField&) override { return record("shouldBegin"), true; }
    void textFieldDidBeginEditing(UITextField&) override { record("didBegin"); }
    void textFieldDidEndEditing(UITextField&) override { record("didEnd"); }
    bool textFieldShouldChangeCharactersInRange(UITextField&, NSRange range, const std::string& text) override
    {
        record("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " \"" + text + "\"");
        // Only an exact match is refused; with refuse left empty, empty replacements would be the
        // refused ones.
        return text != refuse;
    }
    bool textFieldShouldReturn(UITextField& field) override
    {
        record("return");
        // Resigning here is what ends editing, so "didEnd" follows "return" in the log.
        field.resignFirstResponder();
        return true;
    }
    void record(std::string call) { calls.push_back(std::move(call)); }
};

class ViewDelegate : public UITextViewDelegate {
public:
    int changes { 0 };
    std::vector<std::string> replacements;
    bool textViewShouldChangeTextInRange(UITextView&, NSRange, const std::string& text) override
    {
        replacements.push_back(text);
        return true;
    }
    void textViewDidChange(UITextView&) override { ++changes; }
};

// Keeps the areas it was asked to draw.
class RecordingTextView : public UITextView {
public:
    using UITextView::UITextView;
    std::vector<CGRect> drawn;
    // Records the rectangle before drawing, so tests can tell how much of the view each frame
    // redrew.
    void draw(const CGRect& rect) override
    {
        drawn.push_back(rect);
        UITextView::draw(rect);
    }
};

bool samePixels(const CGImage& a, const CGImage& b)
{
    // After the sizes match, compares bytesPerRow times height bytes of a with the same count from
    // b.
    return a.width() == b.width() && a.height() == b.height() && std::equal(a.data(), a.data() + a.bytesPerRow() * a.height(), b.data());
}

}

TEST(UITextField, TypingThroughTheWindowAsksAndTellsTheDelegate)
{
    WindowDriver driver;
    auto field = UITextField::make({ 20, 100, 300, 34 });
    field->setBorderStyle(UITextBorderStyle::RoundedRect);
    auto delegate = std::make_shared<FieldDelegate>();
    delegate->refuse = "!";
    field->setDelegate(delegate);
    driver.show(field);

    // The point lies inside the field's frame, 20 to 320 across and 100 to 134 down.
    driver.tap({ 100, 117 });
    EXPECT_TRUE(field->isFirstResponder());
    driver.type("héllo");
    driver.type("!");
    driver.key(UIKeyInputDelete);
    driver.key(UIKeyInputReturn);
    // "héllo" is 5 UTF-16 units, so the delete after the refused "!" is the range 4,1 and removes
    // the final "o".
    EXPECT_EQ(field->text(), "héll");
    EXPECT_FALSE(field->isFirstResponder());
    // UTF-16 ranges; the refused "!" changes nothing; Return ends editing through the delegate.
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "shouldBegin", "didBegin", "change 0,0 \"héllo\"", "change 5,0 \"!\"",
                                   "change 4,1 \"\"", "return", "didEnd" }));
    // Not editing: typing goes nowhere.
    driver.type("x");
    EXPECT_EQ(field->text(), "héll");
}

TEST(UITextField, DeletesAndMovesByGraphemeCluster)
{
    struct Case {
        const char* name;
        std::string text;
        std::size_t clusters;
    };
    const Case cases[] = {
        { "combining accent", "e\xCC\x81", 1 },
        { "flag", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 1 },
        { "family with joiners", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 1 },
        { "Hangul jamo", "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8", 1 },
        { "ascii", "abc", 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto field = UITextField::make({ 0, 0, 200, 30 });
        ASSERT_TRUE(field->becomeFirstResponder());
        // The caret ends after "y"; one Left steps over it, then the loop counts steps until the
        // caret is just after "x", at 1. The cap of 10 ends the loop if it never gets there.
        field->insertText("x" + c.text + "y");
        field->handleKey(TextEditKey::Left);
        std::size_t steps = 0;
        while (field->editor().caret() > 1 && steps < 10) {
            field->handleKey(TextEditKey::Left);
            ++steps;
        }
        EXPECT_EQ(steps, c.clusters);
        // End then Left puts the caret before "y", so the deletes remove the case's text from
        // right to left.
        field->handleKey(TextEditKey::End);
        field->handleKey(TextEditKey::Left);
        for (std::size_t i = 0; i < c.clusters; ++i)
            field->deleteBackward();
        EXPECT_EQ(field->text(), "xy");
        field->resignFirstResponder();
    }
}

TEST(UITextField, SelectsWithKeysAndDragAndUsesTheClipboard)
{
    WindowDriver driver;
    auto field = UITextField::make({ 0, 0, 390, 40 });
    driver.show(field);
    field->setText("one two three");
    ASSERT_TRUE(field->becomeFirstResponder());
    driver.key(UIKeyInputHome);
    // Three Shift-Right presses from Home select the first three characters, "one".
    driver.key(UIKeyInputRightArrow, UIKeyModifierShift);
    driver.key(UIKeyInputRightArrow, UIKeyModifierShift);
    driver.key(UIKeyInputRightArrow, UIKeyModifierShift);
    EXPECT_EQ(field->selectedRange(), (NSRange { 0, 3 }));
    driver.key("x", UIKeyModifierControl);
    EXPECT_EQ(field->text(), " two three");
    EXPECT_EQ(UIPasteboard::generalPasteboard()->string(), "one");
    driver.key(UIKeyInputEnd);
    driver.key("v", UIKeyModifierControl);
    EXPECT_EQ(field->text(), " two threeone");
    // Word steps with Control.
    driver.key(UIKeyInputHome);
    // Control with Shift selects one word step from the start: the leading space and "two", 4
    // units.
    driver.key(UIKeyInputRightArrow, static_cast<UIKeyModifierFlags>(UIKeyModifierControl | UIKeyModifierShift));
    EXPECT_EQ(field->selectedRange(), (NSRange { 0, 4 }));
    driver.key("c", UIKeyModifierControl);
    EXPECT_EQ(UIPasteboard::generalPasteboard()->string(), " two");

    // A drag across the start of the text selects from the press to the release.
    driver.drag({ 380, 20 }, { 0, 20 });
    EXPECT_EQ(field->selectedRange(), (NSRange { 0, 13 }));
    // Pasting line breaks into one line gives spaces; invalid UTF-8 is repaired.
    UIPasteboard::generalPasteboard()->setString("a\nb\xFF");
    driver.key("v", UIKeyModifierControl);
    EXPECT_EQ(field->text(), "a b\xEF\xBF\xBD");
}

TEST(UITextField, CopiesToAndPastesFromTheDesktopsClipboard)
{
    WindowDriver driver;
    auto field = UITextField::make({ 0, 0, 390, 40 });
    driver.show(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    // The desktop clipboard is set through SDL, so the paste shows the field reads it.
    SDL_SetClipboardText("from another program");
    driver.key("v", UIKeyModifierControl);
    EXPECT_EQ(field->text(), "from another program");

    // Location 5, length 7 in "from another program" is "another".
    field->setSelectedRange({ 5, 7 });
    driver.key("c", UIKeyModifierControl);
    // SDL_GetClipboardText returns a buffer the caller frees with SDL_free.
    char* copied = SDL_GetClipboardText();
    EXPECT_STREQ(copied, "another");
    SDL_free(copied);
    // Items other than text stay in the process and leave the desktop's text alone.
    UIPasteboard::generalPasteboard()->setItems({ { { "public.url", Value("file:///tmp/x.mov") } } }, {});
    EXPECT_EQ(UIPasteboard::generalPasteboard()->numberOfItems(), 1u);
    EXPECT_EQ(UIPasteboard::generalPasteboard()->string(), std::nullopt);
}

TEST(UITextField, CaretBlinksOnTheClockAndComposedTextIsCommitted)
{
    WindowDriver driver;
    auto field = UITextField::make({ 0, 0, 200, 30 });
    driver.show(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->editor().isCaretVisible());
    // Each blink interval toggles the caret: off after one, back on after two.
    driver.advance(TextEditor::blinkInterval);
    EXPECT_FALSE(field->editor().isCaretVisible());
    driver.advance(TextEditor::blinkInterval);
    EXPECT_TRUE(field->editor().isCaretVisible());
    driver.advance(TextEditor::blinkInterval);
    driver.type("a");
    EXPECT_TRUE(field->editor().isCaretVisible()) << "typing shows the caret";

    // An input method composes "ka" then commits "か".
    field->setMarkedText("k");
    field->setMarkedText("ka");
    EXPECT_EQ(field->text(), "aka");
    // The marked "ka" follows "a", so it spans units 1 and 2.
    EXPECT_EQ(field->markedTextRange(), (NSRange { 1, 2 }));
    // Typing while text is marked replaces the marked range and clears the marking.
    driver.type("か");
    EXPECT_EQ(field->text(), "aか");
    EXPECT_EQ(field->markedTextRange(), std::nullopt);
    field->resignFirstResponder();
    EXPECT_FALSE(field->editor().isCaretVisible());
}

// The hooks reach into the owning view, which is already partly torn down when its editor goes:
// calling one then was a use after free.
TEST(TextEditor, GoingAwayWhileTheCaretBlinksCallsNoHook)
{
    WindowDriver driver;
    std::vector<std::string> calls;
    {
        // The editor lives only in this scope; its blink timer starts and one blink fires while it
        // still exists.
        TextEditor editor(false);
        TextEditor::Hooks hooks;
        hooks.shouldChange = [&](NSRange, const std::string&) { calls.push_back("shouldChange"); return true; };
        hooks.didChange = [&] { calls.push_back("didChange"); };
        hooks.selectionDidChange = [&] { calls.push_back("selectionDidChange"); };
        hooks.needsDisplay = [&] { calls.push_back("needsDisplay"); };
        editor.setHooks(std::move(hooks));
        editor.setText("blink");
        editor.startBlinking();
        driver.advance(TextEditor::blinkInterval);
        ASSERT_FALSE(calls.empty()) << "the blink asks for a redraw";
        calls.clear();
    }
    // These intervals would fire blinks after the editor is destroyed; the hooks capture calls by
    // reference, so any late call lands here.
    driver.advance(2 * TextEditor::blinkInterval);
    // gtest builds the streamed message only on failure, so front() runs only when calls holds an
    // entry.
    EXPECT_TRUE(calls.empty()) << calls.front();
}

TEST(UITextView, ReturnInsertsALineAndLongTextStaysEditable)
{
    WindowDriver driver;
    auto view = UITextView::make({ 0, 0, 390, 300 });
    auto delegate = std::make_shared<ViewDelegate>();
    view->setDelegate(delegate);
    driver.show(view);
    driver.tap({ 100, 100 });
    ASSERT_TRUE(view->isFirstResponder());
    driver.type("first");
    driver.key(UIKeyInputReturn);
    driver.type("second");
    EXPECT_EQ(view->text(), "first\nsecond");
    // The two typed strings and the Return each reach the delegate as one replacement and make one
    // change.
    EXPECT_EQ(delegate->replacements, (std::vector<std::string> { "first", "\n", "second" }));
    EXPECT_EQ(delegate->changes, 3);
    // Up moves to the first line and End to its end, offset 5 after "first".
    driver.key(UIKeyInputUpArrow);
    driver.key(UIKeyInputEnd);
    EXPECT_EQ(view->selectedRange(), (NSRange { 5, 0 }));

    // Forty kilobytes on one line, cut into three blocks: it wraps, and typing at its end keeps
    // the caret in sight.
    const std::size_t length = 40 * 1024;
    view->setText(std::string(length, 'w'));
    driver.window->layoutIfNeeded();
    // A single line of 'w' with over 1500 points of content height shows it was wrapped.
    EXPECT_GT(view->contentSize().height, 1500);
    view->handleKey(TextEditKey::End, false, true);
    driver.type("!");
    EXPECT_EQ(view->text().size(), length + 1);
    // The caret's origin inside bounds, which move as the view scrolls, shows the view followed
    // the caret to the end.
    EXPECT_TRUE(view->bounds().contains(view->caretRect().origin));
}

TEST(UITextView, AnEditRedrawsWhatChangedAndTheWindowShowsWhatAWholeRedrawShows)
{
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "Paragraph " + std::to_string(i) + " has words enough to wrap onto a second line of this view.\n";
    WindowDriver driver;
    auto view = std::make_shared<RecordingTextView>(CGRect { 0, 0, 390, 600 });
    view->setText(text);
    driver.show(view);
    // The tap begins editing; the frame drawn after it flushes pending redraws so the first step
    // records only its own.
    driver.tap({ 150, 150 });
    ASSERT_TRUE(view->isEditing());
    UIWindowDisplay::shared().drawFrame();
    struct Step {
        const char* name;
        std::function<void()> action;
        // Only the edited paragraph (or the caret) is drawn again.
        bool local;
    };
    const Step steps[] = {
        { "a character typed", [&] { driver.type("x"); }, true },
        { "a line feed, moving the text below down", [&] { driver.key(UIKeyInputReturn); }, false },
        { "the line feed taken back", [&] { driver.key(UIKeyInputDelete); }, false },
        { "words that wrap onto a new line", [&] { driver.type(" with more words, and more, and more"); }, false },
        { "the caret blinking off", [&] { driver.advance(TextEditor::blinkInterval); }, true },
        { "a selection made with keys", [&] {
             for (int i = 0; i < 12; ++i)
                 driver.key(UIKeyInputUpArrow, UIKeyModifierShift);
         },
            false },
        { "the selection deleted", [&] { driver.key(UIKeyInputDelete); }, false },
        { "composed text", [&] { view->setMarkedText("\xE3\x81\x8B"); }, true },
        { "the composition committed", [&] { view->insertText("\xE3\x81\x8B"); }, true },
        { "text typed at the end", [&] {
             // Converts the text's byte length to the UTF-16 offset that selectedRange uses,
             // placing the caret at the end.
             view->setSelectedRange({ utf16Offset(view->text(), view->text().size()), 0 });
             driver.type("end");
         },
            false },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        view->drawn.clear();
        step.action();
        UIWindowDisplay::shared().drawFrame();
        auto shown = driver.window->host()->pixels();
        ASSERT_TRUE(shown);
        // For a local step every drawn rectangle must be under a quarter of the 600-point height,
        // 150.
        if (step.local) {
            ASSERT_FALSE(view->drawn.empty());
            for (const CGRect& rect : view->drawn)
                EXPECT_LT(rect.height(), view->bounds().height() / 4);
        }
        // Redrawing the whole view and comparing pixels checks that the partial redraw left the
        // same picture.
        view->setNeedsDisplay();
        auto whole = driver.window->screenshot();
        ASSERT_TRUE(whole);
        EXPECT_TRUE(samePixels(*shown, *whole));
        // Draws the whole-view invalidation now, so it does not show up in the next step's record.
        UIWindowDisplay::shared().drawFrame();
    }
}

TEST(UITextView, ADragSelectsTextBeingEditedAndScrollsOtherText)
{
    std::string text;
    for (int line = 0; line < 60; ++line)
        text += "line " + std::to_string(line) + "\n";
    for (bool editable : { true, false }) {
        WindowDriver driver;
        auto view = UITextView::make({ 0, 0, 390, 300 });
        view->setEditable(editable);
        view->setText(text);
        driver.show(view);
        driver.drag({ 100, 250 }, { 100, 50 }, 8);
        if (editable) {
            // Editable, the drag selects text and leaves the offset at 0; otherwise the upward
            // drag of 200 scrolls by more than 100.
            EXPECT_GT(view->selectedRange().length, 0u);
            EXPECT_EQ(view->contentOffset().y, 0);
        } else {
            EXPECT_GT(view->contentOffset().y, 100);
        }
    }
}

TEST(TextBlockLayout, RandomEditsKeepBlocksAndTextInStep)
{
    // Edits across line feeds and across the cuts of a long paragraph, in blocks of 256 bytes (a
    // long paragraph of the default 16 KB blocks is cut the same way, only slower to lay out).
    std::mt19937 random(7);
    // Blocks of 256 bytes cut the 640-byte first paragraph into three.
    TextBlockLayout layout(256);
    layout.setWrapWidth(200);
    std::string reference = std::string(640, 'a') + "\nline two\n\nlast";
    layout.setText(reference);
    // size() lays the text out, so takeChanges then has nothing to report.
    layout.size();
    ASSERT_FALSE(layout.takeChanges());
    const std::string pieces[] = { "", "x", "\n", "hello world", "\n\n", std::string(320, 'b') };
    for (int i = 0; i < 60; ++i) {
        std::size_t start = random() % (reference.size() + 1);
        // Every third edit removes up to 479 bytes, the others at most 4; end is clamped to the
        // text's size.
        std::size_t end = std::min(reference.size(), start + random() % 480 % (i % 3 == 0 ? 480 : 5));
        const std::string& piece = pieces[random() % std::size(pieces)];
        CGFloat heightBefore = layout.size().height;
        // The top of the line holding start, taken before the edit; the change must begin at or
        // above it.
        CGFloat editTop = layout.caretRect(layout.lineStart(start)).minY();
        reference.replace(start, end - start, piece);
        layout.replace(start, end, piece);
        ASSERT_EQ(layout.text(), reference);
        // The change says where the edit's blocks are now and how far what follows moved.
        auto changes = layout.takeChanges();
        ASSERT_TRUE(changes);
        ASSERT_EQ(changes->size(), 1u);
        const auto& change = changes->front();
        EXPECT_LE(change.top, editTop + 0.01);
        EXPECT_LE(change.top, change.newBottom);
        // The bottom's shift must equal the change in total height, within 0.01.
        EXPECT_NEAR(change.newBottom - change.oldBottom, layout.size().height - heightBefore, 0.01);
        EXPECT_GE(change.newBottom, layout.caretRect(start + piece.size()).maxY() - 0.01);
        std::size_t at = random() % (reference.size() + 1);
        CGRect caret = layout.caretRect(at);
        ASSERT_LE(caret.maxY(), layout.size().height + 0.01);
        // Every offset must round-trip: the middle of its caret maps back to the same offset.
        ASSERT_EQ(layout.offsetAtPoint({ caret.minX(), caret.midY() }), at) << "at " << at << " in " << reference.size();
    }
}

TEST(TextBoundaries, CountsUTF16AsThePlatform)
{
    std::string text = "a\xC3\xA9\xF0\x9F\x98\x80z"; // a, é, 😀, z
    // The characters take 1, 1, 2 and 1 UTF-16 units, 5 in all, from 1, 2, 4 and 1 bytes.
    EXPECT_EQ(utf16Offset(text, text.size()), 5u);
    // Unit offset 2 lies after the second character, at byte 3; offset 4 lies after the third, at
    // byte 7.
    EXPECT_EQ(byteOffset(text, 2), 3u);
    EXPECT_EQ(byteOffset(text, 4), 7u);
    // One cursor step back from byte 7 crosses the whole 4-byte character to byte 3.
    EXPECT_EQ(previousCursorPosition(text, 7), 3u);
}
