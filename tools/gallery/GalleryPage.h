#pragma once

#include "UIKit/UILabel.h"
#include "UIKit/UIStackView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One page of the gallery: a component in its variants and states, on a phone-sized view.
struct GalleryPage {
    std::string name; // file and command-line name: "layer-styles"
    std::string title; // shown at the top of the page
    std::function<std::shared_ptr<UIView>()> make;
};

// Every page, in the order the gallery lists them.
const std::vector<GalleryPage>& galleryPages();

// Builds a page: a title, then sections of a caption over a row of views, top to bottom.
class GalleryPageBuilder {
public:
    explicit GalleryPageBuilder(const std::string& title);

    // Views keep the sizes their constraints or intrinsic sizes give them.
    GalleryPageBuilder& section(const std::string& caption, const std::vector<std::shared_ptr<UIView>>& views, CGFloat spacing = 12);
    // A view of a fixed size, for components that have no intrinsic size.
    static std::shared_ptr<UIView> sized(std::shared_ptr<UIView> view, CGSize size);
    // A small caption under a view.
    static std::shared_ptr<UIView> captioned(std::shared_ptr<UIView> view, const std::string& caption);
    // Work that needs the page laid out (scroll offsets, models shown by laying out at once):
    // views laid out on their own before they join the page would keep their place as roots.
    GalleryPageBuilder& onceLaidOut(std::function<void()> work);
    std::shared_ptr<UIView> build();

    static constexpr CGSize pageSize { 390, 844 };

private:
    std::shared_ptr<UIView> m_root;
    std::shared_ptr<UIStackView> m_column;
    std::vector<std::function<void()>> m_onceLaidOut;
};

// The pages of each file of pages/.
std::vector<GalleryPage> colorPages();
std::vector<GalleryPage> stylePages();
std::vector<GalleryPage> decorationPages();
std::vector<GalleryPage> controlPages();
std::vector<GalleryPage> buttonPages();
std::vector<GalleryPage> editionPages();
std::vector<GalleryPage> navigationPages();
