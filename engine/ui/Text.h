#pragma once
#include <memory>
#include <string>

#include "engine/data/FieldCodec.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace hm {

// A UTF-8 text in its rectangle. Without a font it uses the project's default font
// (data/project.json "ui": {"font": PATH}, else DejaVu Sans). The text is laid out in
// screen pixels at fontSize x the canvas scale, so it stays sharp at any resolution.
// Pointers pass through texts unless raycastTarget is set.
class Text : public Graphic {
public:
    static void Reflect(TypeBuilder<Text>& type);
    Text();

    std::string text;
    std::shared_ptr<Font> font;
    int fontSize = 14;  // canvas units per em
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool wordWrap = true;
    // Picks the largest size in [min, max] at which the text fits its rectangle.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // The font in use (this text's, else the default), null when none could be loaded.
    Font* ResolvedFont() const;
    // The layout as last prepared (pixels from the rectangle's top left corner).
    const TextLayout& Layout() const { return layout_; }
    // The size the text needs without wrapping, canvas units.
    Vec2 PreferredSize() const;

    void Prepare(UISystem* ui) override;
    void Draw(GraphicDrawContext& context) override;

    // How many times the text was laid out: once per change of what it is built from.
    int LayoutCount() const { return layoutCount_; }

private:
    // What the current layout was built from (with laidOutText_); a change of any of it
    // lays out again.
    struct Key {
        const Font* font = nullptr;
        int fontSize = 0;
        Vec2 box{0, 0};
        float scale = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        float lineSpacing = 0;
        bool wrap = false;
        bool bestFit = false;
        int minSize = 0, maxSize = 0;
        bool operator==(const Key&) const = default;
    };

    TextLayout layout_;
    Key key_;
    std::string laidOutText_;
    bool valid_ = false;
    int layoutCount_ = 0;
    mutable std::shared_ptr<Font> defaultFont_;
};

inline constexpr const char* kTextAnchorNames[] = {"upperLeft",  "upperCenter",  "upperRight",
                                                   "middleLeft", "middleCenter", "middleRight",
                                                   "lowerLeft",  "lowerCenter",  "lowerRight"};
template <>
struct EnumNames<TextAnchor> {
    static constexpr const char* const* names = kTextAnchorNames;
    static constexpr int count = 9;
};

}  // namespace hm
