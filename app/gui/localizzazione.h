#pragma once
// Brings the string table's texts into a window: the title from the window's tag,
// then every control in creation order by its kind (see the rules in the .cpp).
// The design's Tag of a control is its dynamic property "tag" (a string); its tip
// is its tool tip. A step that fails leaves the design text in place.

class QWidget;

namespace gui {

// The dynamic property that stands for a control's Tag.
inline constexpr const char* TagProperty = "tag";
// On a tab widget: a QStringList with the Tag of each tab, in tab order.
inline constexpr const char* TabTagsProperty = "tabTags";

void LocalizeForm(QWidget* window);

}  // namespace gui
