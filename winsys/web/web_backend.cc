#include "winsys/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "des/wipe.h"
#include "winsys/platform_rules.h"

// The page's side (page.js): it makes and changes the elements, measures texts, and queues
// the person's input for bw_wait_event and bw_next_event. Texts go both ways as UTF-8.
extern "C" {
int bw_text_width(const char* font, const char* text);
int bw_font_height(const char* font);
void bw_work_area(int* rect);
void bw_create_dialog(int number, int owner, const char* caption, const char* font, int width,
                      int height);
void bw_add_menu_item(int dialog, int id, const char* text);
void bw_outer_size(int number, int* outer);
void bw_create_control(int number, int dialog, int frame, int kind, const char* text,
                       std::uint32_t style, const int* rect, const char* name, int group);
void bw_tie_label(int label, int field);
void bw_tie_error(int field, int line);
void bw_create_status_bar(int number, int dialog, int* height);
void bw_destroy(int number);
void bw_set_text(int number, const char* text);
void bw_set_value(int number, const char* text, int caret);
void bw_set_enabled(int number, int enabled);
void bw_set_checked(int number, int checked);
void bw_set_limit(int number, int limit);
void bw_focus(int number);
void bw_set_default(int number, int isDefault);
void bw_set_colours(int number, int own, std::uint32_t text, std::uint32_t background);
void bw_place(int number, const int* rect);
void bw_set_icon(int number, const char* picture, int size);
void bw_set_panes(int number, int count, const char* texts, const int* widths);
void bw_show_dialog(int number);
int bw_show_box(int number, int owner, const char* caption, const char* text, int icon,
                const char* copy, int* outer);
int bw_has_event();
void bw_wait_event();
void bw_program_ended();
// The next event, which there is once bw_wait_event has returned: its kind, its element,
// a value and a range, and its text (malloc'd, which the caller erases and frees).
int bw_next_event(int* fields, char** text);
}

namespace winsys::web {

struct WebBackend::Element {
  int number;
  Window* window;
};

namespace {

// The events the page queues, as bw_next_event gives their kind.
enum EventKind {
  kTyped = 1,       // element: an edit; text: its whole new text
  kPasted = 2,      // element: an edit; text: the clipboard's; start, end: the selection
  kClicked = 3,     // element: a button
  kKey = 4,         // element: a dialog; value: the DialogKey
  kCommand = 5,     // element: a dialog; value: the menu item's id
  kSysCommand = 6,  // element: a dialog; value: the system command
  kFocused = 7,     // element: a control the person moved the focus to
  kAnswered = 8,    // element: a message box
};

// The CSS font of a dialog font: the page's sans-serif at the template's size.
std::string CssFont(const FontTemplate& font) {
  std::string css;
  if (font.italic) css += "italic ";
  if (font.weight >= 700) css += "bold ";
  return css + std::to_string(font.points) + "pt sans-serif";
}

// A UTF-8 text's characters, counted as an edit's limit counts them.
int Characters(std::string_view text) {
  int count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// The first `characters` characters of a UTF-8 text.
std::string_view FirstCharacters(std::string_view text, int characters) {
  std::size_t at = 0;
  for (; at < text.size(); ++at)
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && characters-- == 0) break;
  return text.substr(0, at);
}

void Capitals(std::string& text) {
  for (char& c : text) c = Capital(c);
}

}  // namespace

// Called by the page as a key goes down: the dialog key it is, or -1, so that the page
// keeps its own handling of that key out.
extern "C" EMSCRIPTEN_KEEPALIVE int bw_dialog_key(int plain, int alt, int control, int shift) {
  const std::optional<DialogKey> key =
      DialogKeyFor(static_cast<PlainKey>(plain), HeldKeys{alt != 0, control != 0, shift != 0});
  return key ? static_cast<int>(*key) : -1;
}

WebBackend::WebBackend() = default;
WebBackend::~WebBackend() = default;

void WebBackend::SayEnded() { bw_program_ended(); }

int WebBackend::ElementOf(const Window& window) {
  return window.native ? static_cast<const Element*>(window.native)->number : 0;
}

WebBackend::Element& WebBackend::Make(Window* window) {
  const int number = nextElement_++;
  auto& made = elements_[number];
  made = std::make_unique<Element>(Element{number, window});
  if (window) window->native = made.get();
  return *made;
}

BaseUnits WebBackend::DialogBaseUnits(const FontTemplate& font) {
  const std::string css = CssFont(font);
  return BaseUnitsOf(bw_text_width(css.c_str(), kBaseUnitLetters), bw_font_height(css.c_str()));
}

int WebBackend::TextWidth(const Window& control, std::string_view text) {
  const Window* dialog = control.parent ? control.parent : &control;
  return bw_text_width(CssFont(dialog->font).c_str(), std::string(text).c_str());
}

CRect WebBackend::WorkArea() {
  int r[4];
  bw_work_area(r);
  return {r[0], r[1], r[2], r[3]};
}

bool WebBackend::CreateNative(Window& dialog, const DialogTemplate& from) {
  const int number = Make(&dialog).number;
  const int owner = dialog.owner ? ElementOf(*dialog.owner) : 0;
  bw_create_dialog(number, owner, dialog.text.c_str(), CssFont(from.font).c_str(),
                   dialog.client.Width(), dialog.client.Height());
  for (const MenuItem& item : dialog.menuBar)
    bw_add_menu_item(number, static_cast<int>(item.id), item.text.c_str());

  // Every control has its number first; a radio group is named by its first button's.
  std::map<const Window*, int> groups;
  int group = 0;
  for (Window* w : dialog.children) {
    if (w->Is(ControlKind::kStatusBar)) continue;
    Make(w);
    if (!w->Is(ControlKind::kRadioButton))
      group = 0;
    else if ((w->control.style & WS_GROUP) || group == 0)
      group = ElementOf(*w);
    groups[w] = group;
  }
  // The group boxes first, so that the controls they frame are made inside them (which is
  // how a screen reader finds a radio button's group); then the others. Each in reading
  // order, which the page keeps (a reader follows it; the tab walk stays the backend's).
  // Each field is tied to its label, and to its error line, which tells whether it is
  // valid and why not.
  const std::vector<Window*> order = InReadingOrder(dialog);
  for (const bool frames : {true, false})
    for (Window* w : order)
      if (w->native && w->Is(ControlKind::kGroupBox) == frames)
        CreateControl(dialog, *w, groups[w]);
  for (Window* w : dialog.children) {
    if (!w->Is(ControlKind::kEdit)) continue;
    if (const Window* label = LabelBefore(dialog, *w); label && label->native)
      bw_tie_label(ElementOf(*label), ElementOf(*w));
    if (const Window* line = ErrorLineOf(dialog, *w); line && line->native)
      bw_tie_error(ElementOf(*w), ElementOf(*line));
  }
  // The outer rectangle: the title bar and the menu bar above the client area, a frame
  // around it.
  int outer[2];
  bw_outer_size(number, outer);
  dialog.rect = {0, 0, outer[0], outer[1]};
  return true;
}

void WebBackend::CreateControl(const Window& dialog, Window& w, int group) {
  const ControlTemplate& c = w.control;
  const Window* frame = FrameAround(dialog, w);
  const CRect r = RectInFrame(dialog, w);
  const int rect[4] = {r.left, r.top, r.Width(), r.Height()};
  // An icon's text is its pictures' name.
  std::string text = w.text;
  if (w.Is(ControlKind::kIcon)) {
    const auto& icons = AfxGetResources().icons;
    const auto found = icons.find(c.iconId);
    text = found != icons.end() ? found->second.picture : std::string{};
  }
  bw_create_control(ElementOf(w), ElementOf(dialog), frame ? ElementOf(*frame) : 0,
                    static_cast<int>(c.kind), text.c_str(), c.style, rect,
                    AccessibleName(dialog, w).c_str(), group);
  bw_set_enabled(ElementOf(w), w.enabled);
  if (w.Is(ControlKind::kEdit)) bw_set_limit(ElementOf(w), w.limit);
}

void WebBackend::DestroyNative(Window& dialog) {
  const int number = ElementOf(dialog);
  bw_destroy(number);
  std::erase_if(elements_, [&dialog](const auto& entry) {
    const Window* w = entry.second->window;
    return w == &dialog || (w && w->parent == &dialog);
  });
}

bool WebBackend::CreateNativeStatusBar(Window& bar) {
  if (bar.parent == nullptr || bar.parent->native == nullptr) return false;
  int height = 0;
  bw_create_status_bar(Make(&bar).number, ElementOf(*bar.parent), &height);
  bar.rect = {0, 0, 0, height};
  return true;
}

void WebBackend::Show(Window& w, Aspect aspect) {
  const int number = ElementOf(w);
  if (number == 0) return;
  switch (aspect) {
    case Aspect::kText:
      return w.Is(ControlKind::kEdit) ? bw_set_value(number, w.text.c_str(), -1)
                                      : bw_set_text(number, w.text.c_str());
    case Aspect::kEnabled:
      return ShowEnabled(w);
    case Aspect::kCheck:
      return bw_set_checked(number, w.checked);
    case Aspect::kLimit:
      return bw_set_limit(number, w.limit);
    case Aspect::kFocus:  // as Tab moves it: an edit's text selected
      return bw_focus(number);
    case Aspect::kDefaultButton:
      return;  // shown by the frame that follows
    case Aspect::kDefaultFrame: {
      const int id = core_.EnterId(w);
      for (Window* child : w.children)
        if (child->Is(ControlKind::kPushButton))
          bw_set_default(ElementOf(*child), child->control.id == id);
      return;
    }
    case Aspect::kColours:
      return ShowColours(w);
    case Aspect::kPlace: {
      const CRect r = w.isDialog || !w.parent ? w.rect : RectInFrame(*w.parent, w);
      const int rect[4] = {r.left, r.top, r.Width(), r.Height()};
      return bw_place(number, rect);
    }
    case Aspect::kIcon:
      return ShowIcon(w);
    case Aspect::kPanes:
      return ShowPanes(w);
    case Aspect::kSystemMenu:
      return;  // none in a page
  }
}

// A disabled dialog is one that a modal run above it blocks: the page makes it inert itself.
void WebBackend::ShowEnabled(Window& w) {
  if (!w.isDialog) bw_set_enabled(ElementOf(w), w.enabled);
}

void WebBackend::ShowColours(Window& edit) {
  if (!edit.Is(ControlKind::kEdit)) return;
  bw_set_colours(ElementOf(edit), !edit.shown.defaultColours, edit.shown.text, edit.shown.brush);
}

void WebBackend::ShowIcon(Window& dialog) {
  if (HICON icon = dialog.icons[0] ? dialog.icons[0] : dialog.icons[1])
    bw_set_icon(ElementOf(dialog), icon->picture.c_str(), 16);
}

void WebBackend::ShowPanes(Window& bar) {
  std::string texts;
  std::vector<int> widths;
  for (const StatusPane& pane : bar.panes) {
    texts += pane.text;
    texts += '\0';
    widths.push_back(pane.width);
  }
  bw_set_panes(ElementOf(bar), static_cast<int>(bar.panes.size()), texts.c_str(), widths.data());
}

void WebBackend::RunModal(Window& dialog) {
  bw_show_dialog(ElementOf(dialog));
  while (!dialog.ended) HandleNextEvent();
}

int WebBackend::RunMessageBox(const MessageBoxRecord& box, Window* owner) {
  const int icon = (box.type & MB_ICONMASK) == MB_ICONERROR     ? 1
                   : (box.type & MB_ICONMASK) == MB_ICONWARNING ? 2
                                                                : 0;
  const Element& made = Make(nullptr);
  int outer[2];
  bw_show_box(made.number, owner ? ElementOf(*owner) : 0, box.caption.c_str(), box.text.c_str(),
              icon, MessageBoxCopyText(box).c_str(), outer);
  // Centred over its owner, kept inside the page, as a dialog is.
  const CRect area = WorkArea();
  const CRect r = CentredOn({0, 0, outer[0], outer[1]}, owner ? owner->rect : area, area);
  const int rect[4] = {r.left, r.top, r.Width(), r.Height()};
  bw_place(made.number, rect);

  const int previous = openBox_;
  openBox_ = made.number;
  while (openBox_ == made.number) HandleNextEvent();
  openBox_ = previous;
  bw_destroy(made.number);
  elements_.erase(made.number);
  return IDOK;  // OK is the only button; Esc and the close box give it too
}

void WebBackend::HandleNextEvent() {
  if (!bw_has_event() && waiting_) {
    waiting_();
    return;  // the run looks again whether it has ended
  }
  bw_wait_event();
  HandleEvent();
}

void WebBackend::HandleQueuedEvents() {
  while (bw_has_event()) HandleEvent();
}

void WebBackend::HandleEvent() {
  int fields[5] = {};
  char* text = nullptr;
  const int kind = bw_next_event(fields, &text);
  std::string copy;
  if (text) {
    copy = text;
    des::Wipe(text, copy.size());
    std::free(text);
  }
  const auto found = elements_.find(fields[0]);
  if (kind == kAnswered) {
    if (fields[0] == openBox_) openBox_ = 0;
  } else if (found != elements_.end() && found->second->window && openBox_ == 0) {
    Dispatch(kind, found->second->window, fields[1], copy, fields[2], fields[3]);
  }
  des::WipeText(copy);
  if (repaintPending_) {
    repaintPending_ = false;
    core_.Repaint();
  }
}

void WebBackend::Dispatch(int kind, Window* w, int value, std::string& text, int start, int end) {
  // Only the top dialog takes input; what the page queued for another before it was covered
  // is dropped, as a modal run's owner would refuse it.
  Window* dialog = w->isDialog ? w : w->parent;
  if (dialog == nullptr || dialog != core_.TopDialog()) return;
  switch (kind) {
    case kTyped:
      if (w->Is(ControlKind::kEdit) && !w->ReadOnly()) TypedInto(*w, std::move(text));
      return;
    case kPasted:
      if (w->Is(ControlKind::kEdit) && !w->ReadOnly()) Paste(*w, text, start, end);
      return;
    case kClicked:
      if (w->enabled) core_.Clicked(*w);
      return;
    case kKey:
      return core_.PressKey(*dialog, static_cast<DialogKey>(value));
    case kCommand:
      return core_.Command(*dialog, static_cast<UINT>(value));
    case kSysCommand:
      return core_.SystemCommand(*dialog, static_cast<UINT>(value));
    case kFocused:
      if (!w->isDialog) core_.FocusChanged(*w);
      return;
    default:
      return;
  }
}

void WebBackend::TypedInto(Window& edit, std::string text) {
  if (edit.control.style & ES_UPPERCASE) {
    std::string shown = text;
    Capitals(text);
    if (text != shown) bw_set_value(ElementOf(edit), text.c_str(), -2);  // the caret kept
    des::WipeText(shown);
  }
  core_.Typed(edit, std::move(text));
}

// A paste into the selection from `start` to `end` (byte offsets in the edit's text): the
// clipboard's first line, as much of it as the limit leaves room for.
void WebBackend::Paste(Window& edit, std::string_view clipboard, int start, int end) {
  const std::string& now = edit.text;
  const auto from = std::min<std::size_t>(static_cast<std::size_t>(std::max(start, 0)), now.size());
  const auto to =
      std::clamp<std::size_t>(static_cast<std::size_t>(std::max(end, 0)), from, now.size());
  std::string_view kept = clipboard.substr(0, FirstLineLength(clipboard));
  const int room =
      edit.limit - Characters(now) + Characters(std::string_view(now).substr(from, to - from));
  kept = FirstCharacters(kept, std::max(room, 0));
  std::string inserted(kept);
  if (edit.control.style & ES_UPPERCASE) Capitals(inserted);
  std::string text = now.substr(0, from) + inserted + now.substr(to);
  bw_set_value(ElementOf(edit), text.c_str(), static_cast<int>(from + inserted.size()));
  des::WipeText(inserted);
  core_.Typed(edit, std::move(text));
}

}  // namespace winsys::web
