// The names a screen reader gives the controls that have no text of their own: a field
// is named by its label, an error line by its field's label, an icon by its dialog.
#include <string>

#include "winsys/window_system.h"

namespace winsys {
namespace {

// The edit right above `c` that shares its columns, if any.
const Window* FieldAbove(const Window& dialog, const Window& c) {
  const Window* found = nullptr;
  for (const Window* edit : dialog.children) {
    if (!edit->Is(ControlKind::kEdit) || edit == &c || edit->rect.bottom > c.rect.top) continue;
    if (edit->rect.right <= c.rect.left || edit->rect.left >= c.rect.right) continue;
    if (found == nullptr || edit->rect.bottom > found->rect.bottom) found = edit;
  }
  return found;
}

std::string WithoutMnemonic(std::string text) {
  std::erase(text, '&');
  return text;
}

}  // namespace

std::string AccessibleName(const Window& dialog, const Window& c) {
  if (c.Is(ControlKind::kIcon)) return dialog.text + " icon";
  if (!c.Is(ControlKind::kEdit)) return "";
  if (const Window* label = LabelBefore(dialog, c)) return WithoutMnemonic(label->text);
  if (const Window* field = FieldAbove(dialog, c); field && c.ReadOnly())
    if (const Window* fieldLabel = LabelBefore(dialog, *field))
      return WithoutMnemonic(fieldLabel->text) + " error";
  return "";
}

}  // namespace winsys
