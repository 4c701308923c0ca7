/*
 * Tests a cell that hosts a single content view. The cell can pin that view's width and height,
 * and its highlight both shrinks and dims it. The fixture's manual clock and run loop drive the
 * highlight's fade.
 */
#include "ControlsFixture.h"

#include "QuillhammerComponents/UI/ContentCell.h"

using namespace quillhammer;

namespace {

class ContentCells : public ControlsTest { };

}

TEST_F(ContentCells, HostsOneViewAndFixesItsSize)
{
    auto cell = std::make_shared<ContentCell>(CGRect { 0, 0, 200, 100 });
    // Before any content view exists, the width is dropped rather than stored, so width() still
    // reads 0.
    cell->setWidth(50); // no view yet: not remembered
    EXPECT_EQ(cell->width(), 0);
    auto first = UIView::make(), second = UIView::make();
    cell->setContent(first);
    // Setting a second content view detaches the first, so the cell never holds two.
    cell->setContent(second);
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(second->superview(), cell->contentView());
    cell->layoutIfNeeded();
    EXPECT_EQ(second->frame(), (CGRect { 0, 0, 200, 100 }));

    cell->setWidth(120);
    cell->setHeight(40);
    EXPECT_EQ(cell->width(), 120);
    EXPECT_EQ(cell->height(), 40);
    cell->layoutIfNeeded();
    EXPECT_EQ(second->frame(), (CGRect { 0, 0, 120, 40 })) << "trailing and bottom give way at 999";
    cell->setWidth(80);
    cell->layoutIfNeeded();
    EXPECT_EQ(second->frame().width(), 80);
}

TEST_F(ContentCells, HighlightShrinksAtOnceAndFadesOverAFraction)
{
    auto cell = std::make_shared<ContentCell>(CGRect { 0, 0, 200, 100 });
    cell->setHighlighted(true);
    EXPECT_EQ(cell->transform(), CGAffineTransform::makeScale(0.9, 0.9));
    EXPECT_EQ(cell->alpha(), 0.8);
    // After 0.15 s the presentation opacity has reached the model's 0.8, so the fade fits within
    // that time.
    advance(0.15);
    EXPECT_NEAR(shownOpacity(*cell->layer()), 0.8, 1e-9);
    cell->setHighlighted(false);
    EXPECT_EQ(cell->transform(), CGAffineTransform::identity());
    advance(0.15);
    EXPECT_EQ(shownOpacity(*cell->layer()), 1);
}
