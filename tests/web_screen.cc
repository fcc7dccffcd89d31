// The Screen of the page in a browser: the person acts on the page's elements through the
// DOM, as the browser's own input would (focus, the editing commands that typing and
// Backspace run, a paste event, clicks, key events), and reads what the page shows. What
// the page queues is then handled at once, so that each action has done its work when it
// returns, as on the other screens.
//
// The person acts when the program waits: each time a modal run would wait with nothing
// queued, one turn runs there (WebBackend::WhenWaiting), on the dialog code's own stack.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "screen.h"
#include "winsys/web/web_backend.h"

namespace dialogtest {
namespace {

using winsys::Window;
using winsys::web::WebBackend;

// What the page shows. The top window is the last one that is not inert. (The bodies are
// JavaScript, which clang-format would take for C++.)
// clang-format off
EM_JS(int, web_top, (), {
  var windows = document.querySelectorAll('#desktop > section.window:not([inert])');
  return windows.length ? Number(windows[windows.length - 1].dataset.bw) : 0;
});
// 0 an element's text (an input's value), 1 a window's caption, 2 its menu bar's items a
// line each, 3 its status bar's first pane, 4 the colours it is drawn in, 5 its font.
EM_JS(char*, web_text, (int number, int what), {
  var el = document.querySelector('[data-bw="' + number + '"]');
  var text = "";
  if (el) {
    if (what === 0) {
      text = el.tagName === 'INPUT' ? el.value : el.textContent;
    } else if (what === 1) {
      text = el.querySelector('.caption').textContent;
    } else if (what === 2) {
      text = [...el.querySelectorAll('.menubar button')].map(function(b) { return b.textContent; }).join('\n');
    } else if (what === 3) {
      var pane = el.querySelector('.statusbar span');
      text = pane ? pane.textContent : "";
    } else if (what === 4) {
      var style = getComputedStyle(el);
      text = style.color + '|' + style.backgroundColor;
    } else if (what === 5) {
      text = getComputedStyle(el).fontFamily;
    }
  }
  var size = lengthBytesUTF8(text) + 1, copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});
// 0 enabled, 1 checked, 2 the limit, 3 drawn with the default frame.
EM_JS(int, web_flag, (int number, int what), {
  var el = document.querySelector('[data-bw="' + number + '"]');
  if (!el) return 0;
  if (what === 0) return el.disabled ? 0 : 1;
  if (what === 1) return el.checked ? 1 : 0;
  if (what === 2) return el.maxLength;
  return el.classList.contains('default') ? 1 : 0;
});
EM_JS(int, web_focused, (), {
  var el = document.activeElement;
  return el && el.dataset && el.dataset.bw ? Number(el.dataset.bw) : 0;
});
// Each label's text, the width the text takes on one line in the label's font, and the
// label's own width, a line each.
EM_JS(char*, web_labels, (int number), {
  var win = document.querySelector('[data-bw="' + number + '"]'), lines = [];
  win.querySelectorAll('label.control.label').forEach(function(label) {
    if (!label.textContent) return;
    var probe = document.createElement('span');
    probe.textContent = label.textContent;
    probe.style.font = getComputedStyle(label).font;
    probe.style.whiteSpace = 'nowrap';
    probe.style.position = 'absolute';
    document.body.appendChild(probe);
    var needed = Math.ceil(probe.getBoundingClientRect().width);
    probe.remove();
    lines.push(label.textContent + '\t' + needed + '\t' + label.clientWidth);
  });
  var text = lines.join('\n'), size = lengthBytesUTF8(text) + 1, copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});

// The person's input.
EM_JS(void, web_click_into, (int number), {
  var el = document.querySelector('[data-bw="' + number + '"]');
  el.focus();
  el.setSelectionRange(el.value.length, el.value.length);
});
// A typed character, a Backspace, a select-all-and-delete: the editing commands the
// browser runs for those keys, which keep the field's limit and its undo.
EM_JS(void, web_edit, (int number, const char* command, const char* text), {
  var el = document.querySelector('[data-bw="' + number + '"]');
  if (document.activeElement !== el) el.focus();
  var name = UTF8ToString(command);
  if (name === 'selectAll') {
    el.select();
    name = 'delete';
  }
  document.execCommand(name, false, UTF8ToString(text));
});
EM_JS(void, web_paste, (int number, const char* text), {
  var el = document.querySelector('[data-bw="' + number + '"]');
  var data = new DataTransfer();
  data.setData('text/plain', UTF8ToString(text));
  el.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
});
// A click on a control, which takes the focus as a mouse click does.
EM_JS(void, web_click, (int number), {
  var el = document.querySelector('[data-bw="' + number + '"]');
  el.focus();
  el.click();
});
EM_JS(void, web_key, (const char* key, int shift, int alt), {
  var target = document.activeElement || document.body;
  target.dispatchEvent(new KeyboardEvent('keydown', {key: UTF8ToString(key), shiftKey: !!shift,
                                                     altKey: !!alt, bubbles: true, cancelable: true}));
});
// 0 the close box of the top window, 1 a menu item by its command, 2 a box's OK.
EM_JS(void, web_press, (int number, int what, int command), {
  var win = document.querySelector('[data-bw="' + number + '"]');
  var target = what === 0 ? win.querySelector('.titlebar .close')
             : what === 1 ? win.querySelector('.menubar [data-command="' + command + '"]')
                          : win.querySelector('.boxbuttons button');
  if (target) target.click();
});
// A picture of the top window, which the page's test runner takes and also writes where
// the path says; the same bytes go into this program's own files.
EM_ASYNC_JS(int, web_picture, (int number, const char* path), {
  if (!window.bwSavePicture) return 0;
  var file = UTF8ToString(path);
  var png = await window.bwSavePicture('[data-bw="' + number + '"]', file);
  if (!png) return 0;
  var bytes = Uint8Array.from(atob(png), function(c) { return c.charCodeAt(0); });
  FS.mkdirTree(file.substring(0, file.lastIndexOf('/')));
  FS.writeFile(file, bytes);
  return 1;
});
// clang-format on

std::string Taken(char* text) {
  std::string copy = text ? text : "";
  std::free(text);
  return copy;
}

// A computed colour, "rgb(r, g, b)" or "rgba(r, g, b, a)".
winsys::COLORREF ColourOf(const std::string& css) {
  unsigned r = 0, g = 0, b = 0;
  if (const std::size_t open = css.find('('); open != std::string::npos)
    std::sscanf(css.c_str() + open + 1, "%u , %u , %u", &r, &g, &b);
  return winsys::RGB(r, g, b);
}

class WebScreen final : public Screen {
 public:
  WebScreen() {
    WatchTheWindowSystem();
    backend_.WhenWaiting([this] { Turn(); });
  }

  const char* Name() const override { return "web"; }
  bool HasSystemMenu() const override { return false; }

  std::string Caption() override { return Taken(web_text(web_top(), 1)); }
  winsys::CRect DialogRect() override {
    Window* dialog = Core().TopDialog();
    return dialog ? Core().GetWindowRect(dialog->handle()) : winsys::CRect{};
  }
  // An edit's text as its field shows it; a button's or a label's as the record holds it,
  // its mnemonic marks included, which the page shows as underlines.
  std::string Text(int id) override {
    Window* control = Record(id);
    if (control == nullptr) return "";
    return control->Is(winsys::ControlKind::kEdit) ? Taken(web_text(Number(*control), 0))
                                                   : control->text;
  }
  bool Enabled(int id) override { return Flag(id, 0); }
  bool Checked(int id) override { return Flag(id, 1); }
  int Limit(int id) override {
    Window* control = Record(id);
    return control ? web_flag(Number(*control), 2) : 0;
  }
  // The browser's undo is the document's, which a reader cannot ask of one field; the
  // page's tests with real keys show what Ctrl+Z does after Clear.
  bool CanUndo(int) override { return false; }
  int FocusId() override {
    const int focused = web_focused();
    Window* dialog = Core().TopDialog();
    for (const Window* child : dialog ? dialog->children : std::vector<Window*>{})
      if (focused != 0 && Number(*child) == focused) return child->control.id;
    return 0;
  }
  int FramedId() override {
    Window* dialog = Core().TopDialog();
    for (const Window* child : dialog ? dialog->children : std::vector<Window*>{})
      if (child->Is(winsys::ControlKind::kPushButton) && web_flag(Number(*child), 3))
        return child->control.id;
    return 0;
  }
  Appearance ShownAs(int id) override {
    Window* control = Record(id);
    if (control == nullptr) return {};
    const std::string shown = Taken(web_text(Number(*control), 4));
    const std::size_t bar = shown.find('|');
    const winsys::COLORREF text = ColourOf(shown.substr(0, bar));
    const winsys::COLORREF base = ColourOf(shown.substr(bar + 1));
    return {control->shown.defaultColours, text, base, base};
  }
  std::vector<std::string> MenuBar() override {
    std::vector<std::string> items;
    std::istringstream lines(Taken(web_text(web_top(), 2)));
    for (std::string line; std::getline(lines, line);) items.push_back(line);
    return items;
  }
  std::string StatusText() override { return Taken(web_text(web_top(), 3)); }
  std::vector<Label> Labels() override {
    std::vector<Label> labels;
    std::istringstream lines(Taken(web_labels(web_top())));
    for (std::string line; std::getline(lines, line);) {
      Label label;
      std::istringstream fields(line);
      std::getline(fields, label.text, '\t');
      fields >> label.needed >> label.width;
      labels.push_back(label);
    }
    return labels;
  }
  std::string FontFace() override { return Taken(web_text(web_top(), 5)); }
  bool RefuseNext(Refusal) override { return false; }  // the page makes every element asked
  bool SavePicture(const std::string& path) override {
    Settle();
    return web_picture(web_top(), path.c_str()) != 0;
  }
  // No system menu in a page, and no minimised window.
  std::vector<std::string> SystemMenu() override { return {}; }
  winsys::CRect ClientRect() override { return {}; }
  winsys::HICON DragIcon() override { return nullptr; }

 protected:
  void ClickInto(Window& w) override { Act(web_click_into, w); }
  void TypeInto(Window& w, std::string_view characters) override {
    // One character at a time, a UTF-8 sequence whole.
    for (std::size_t at = 0; at < characters.size();) {
      std::size_t next = at + 1;
      while (next < characters.size() &&
             (static_cast<unsigned char>(characters[next]) & 0xC0) == 0x80)
        ++next;
      const std::string character(characters.substr(at, next - at));
      web_edit(Number(w), "insertText", character.c_str());
      Settle();
      at = next;
    }
  }
  void PasteInto(Window& w, std::string_view text) override {
    web_paste(Number(w), std::string(text).c_str());
    Settle();
  }
  void BackspaceIn(Window& w, int count) override {
    for (int i = 0; i < count; ++i) {
      web_edit(Number(w), "delete", "");
      Settle();
    }
  }
  void DeleteAllOf(Window& w) override {
    web_edit(Number(w), "selectAll", "");
    Settle();
  }
  void ClickOn(Window& w) override { Act(web_click, w); }
  void KeyDown(Key key) override {
    static const struct {
      const char* name;
      int shift, alt;
    } keys[] = {{"Enter", 0, 0}, {"Escape", 0, 0}, {"Tab", 0, 0},
                {"Tab", 1, 0},   {"F1", 0, 0},     {"F4", 0, 1}};
    const int index = key == Key::kEnter      ? 0
                      : key == Key::kEscape   ? 1
                      : key == Key::kTab      ? 2
                      : key == Key::kShiftTab ? 3
                      : key == Key::kF1       ? 4
                                              : 5;
    web_key(keys[index].name, keys[index].shift, keys[index].alt);
    Settle();
  }
  void CloseBoxOfTop() override {
    web_press(web_top(), 0, 0);
    Settle();
  }
  void MenuItem(winsys::UINT id) override {
    web_press(web_top(), 1, static_cast<int>(id));
    Settle();
  }
  // Never asked: without a system menu the person's rules refuse these first.
  void SystemMenuItem(winsys::UINT) override {}
  void FrameCommand(winsys::UINT) override {}
  void Iconify() override {}
  void ClickOk() override {
    web_press(web_top(), 2, 0);
    Settle();
  }

 private:
  static int Number(const Window& w) { return WebBackend::ElementOf(w); }
  bool Flag(int id, int what) {
    Window* control = Record(id);
    return control && web_flag(Number(*control), what) != 0;
  }
  void Act(void (*act)(int), Window& w) {
    act(Number(w));
    Settle();
  }
  void Turn() {
    if (!Current()) return;
    Settle();
    TakeTurn();
  }
  // What the page queued for the action, handled; then the repaints that follow it.
  void Settle() {
    backend_.HandleQueuedEvents();
    Core().Repaint();
  }

  WebBackend backend_;
};

}  // namespace

[[maybe_unused]] const bool kRegistered =
    RegisterScreen(BackendKind::kWeb, [] { return std::unique_ptr<Screen>(new WebScreen); });

}  // namespace dialogtest
