// The web backend's side in the page (an Emscripten JavaScript library): it makes the
// elements of the dialogs, their controls and the message boxes when the backend asks,
// measures texts in the page's font, and queues what the person does as events, which the
// backend's modal run takes one at a time (bw_wait_event, bw_next_event). Every rule of the
// window system stays on the backend's side: this side shows, measures and reports.
//
// Each window is a layer of the page: a dialog or a box, the newest on top; the layers
// below the top one are inert, so that the person's input reaches the top one alone.

var LibraryBlockwrightPage = {
  $BwPage: {
    items: {},   // by number: {el: the element, box: the element placed, kind, dialog}
    layers: [],  // the numbers of the windows shown, the top one last
    queue: [],
    wake: null,
    quiet: 0,    // while the backend moves the focus itself: no focus event of its own
    measure: null,

    desktop: function() { return document.getElementById('desktop'); },
    top: function() {
      var layers = BwPage.layers;
      return layers.length ? BwPage.items[layers[layers.length - 1]] : null;
    },
    push: function(event) {
      BwPage.queue.push(event);
      if (BwPage.wake) {
        var wake = BwPage.wake;
        BwPage.wake = null;
        Promise.resolve().then(wake);  // once the page's own handler is done
      }
    },
    // Only the top window's input counts; what reaches a window below it is dropped here.
    onTop: function(number) {
      var item = BwPage.items[number], top = BwPage.top();
      return item && top && (item === top || item.dialog === top.number);
    },
    numberOf: function(el) {
      for (; el; el = el.parentElement)
        if (el.dataset && el.dataset.bw) return Number(el.dataset.bw);
      return 0;
    },
    // A text with its mnemonic: '&x' underlines x, '&&' is '&'. Returns the letter.
    setLabel: function(el, text, plain) {
      el.textContent = '';
      if (plain) { el.textContent = text; return ''; }
      var letter = '', run = '';
      for (var i = 0; i < text.length; ++i) {
        if (text[i] === '&' && i + 1 < text.length) {
          ++i;
          if (text[i] !== '&' && !letter) {
            el.appendChild(document.createTextNode(run));
            run = '';
            var u = document.createElement('u');
            u.textContent = text[i];
            el.appendChild(u);
            letter = text[i].toLowerCase();
            continue;
          }
        }
        run += text[i];
      }
      el.appendChild(document.createTextNode(run));
      return letter;
    },
    // A text's measures in a CSS font (a C string), from a canvas of the page's own.
    measured: function(font, text) {
      if (!BwPage.measure) BwPage.measure = document.createElement('canvas').getContext('2d');
      BwPage.measure.font = UTF8ToString(font);
      return BwPage.measure.measureText(text);
    },
    colour: function(c) {
      return 'rgb(' + (c & 255) + ',' + ((c >> 8) & 255) + ',' + ((c >> 16) & 255) + ')';
    },
    judged: function(line) {
      var field = line.errorOf, said = line.el.value !== '';
      if (!field) return;
      field.setAttribute('aria-invalid', said ? 'true' : 'false');
      ['aria-describedby', 'aria-errormessage'].forEach(function(name) {
        if (said) field.setAttribute(name, line.el.id);
        else field.removeAttribute(name);
      });
    },
    utf16At: function(text, bytes) {
      var i = 0;
      while (i < text.length && lengthBytesUTF8(text.slice(0, i + 1)) <= bytes) ++i;
      return i;
    },
    makeWindow: function(number, caption, kind) {
      var win = document.createElement('section');
      win.className = 'window ' + kind;
      win.dataset.bw = number;
      win.setAttribute('role', kind === 'box' ? 'alertdialog' : 'dialog');
      win.setAttribute('aria-modal', 'true');
      win.setAttribute('aria-labelledby', 'bw-caption-' + number);
      var bar = document.createElement('header');
      bar.className = 'titlebar';
      var icon = document.createElement('img');
      icon.className = 'titleicon';
      icon.alt = '';
      icon.hidden = true;
      var title = document.createElement('span');
      title.className = 'caption';
      title.id = 'bw-caption-' + number;
      title.textContent = caption;
      var close = document.createElement('button');
      close.type = 'button';
      close.className = 'close';
      close.tabIndex = -1;
      close.setAttribute('aria-label', 'Close');
      close.textContent = '\u2715';
      bar.append(icon, title, close);
      win.appendChild(bar);
      win.style.visibility = 'hidden';
      BwPage.desktop().appendChild(win);
      BwPage.items[number] = {el: win, box: win, kind: kind, dialog: 0, number: number,
                              title: title, icon: icon, close: close};
      return BwPage.items[number];
    },
    // Every window whole in the viewport, however small the screen or large the zoom: shown
    // at its own size where it fits, else scaled down as a whole (its layout untouched, its
    // text drawn anew at the scale, never a picture of it), and centred. A window above
    // another is never shown larger than the one beneath.
    fit: function() {
      var desktop = BwPage.desktop(), room = [desktop.clientWidth, desktop.clientHeight];
      var scale = 1;
      BwPage.layers.forEach(function(n) {
        var el = BwPage.items[n].el, size = [el.offsetWidth, el.offsetHeight];
        if (!size[0] || !size[1]) return;
        scale = Math.min(scale, room[0] / size[0], room[1] / size[1]);
        el.style.transform = scale < 1 ? 'scale(' + scale + ')' : '';
        el.style.left = Math.max(0, Math.floor((room[0] - size[0] * scale) / 2)) + 'px';
        el.style.top = Math.max(0, Math.floor((room[1] - size[1] * scale) / 2)) + 'px';
      });
    },
    raise: function(number) {
      BwPage.layers.push(number);
      BwPage.layers.forEach(function(n) { BwPage.items[n].el.inert = n !== number; });
      BwPage.fit();
      var status = document.getElementById('status');
      if (status) status.remove();
    },
    ended: function() {
      var desktop = BwPage.desktop();
      desktop.textContent = '';
      var note = document.createElement('div');
      note.className = 'ended';
      note.setAttribute('role', 'status');
      var said = document.createElement('p');
      // Named as the page is, by the main window's caption.
      said.textContent = (document.title || 'The program') + ' has ended. Nothing of that run is kept.';
      var again = document.createElement('button');
      again.type = 'button';
      again.textContent = 'Start again';
      again.addEventListener('click', function() { location.reload(); });
      note.append(said, again);
      desktop.appendChild(note);
      again.focus({preventScroll: true});
    },
    // The menu bar's keys, as on the desktop: F10 takes the keyboard to the first item,
    // Left and Right move, Enter or Space chooses, Esc or Tab goes back to where the focus
    // was. True when the key was the menu bar's.
    menuKey: function(top, e) {
      var items = top.menu ? [...top.menu.children] : [];
      var at = items.indexOf(document.activeElement);
      if (at < 0) {
        if (e.key !== 'F10' || !items.length || e.altKey || e.ctrlKey || e.shiftKey) return false;
        e.preventDefault();
        items[0].focus({preventScroll: true});
        return true;
      }
      e.preventDefault();
      e.stopPropagation();
      if (e.key === 'ArrowRight' || e.key === 'ArrowLeft') {
        var next = (at + (e.key === 'ArrowRight' ? 1 : items.length - 1)) % items.length;
        items[next].focus({preventScroll: true});
      } else if (e.key === 'Enter' || e.key === ' ') {
        items[at].click();
      } else if (e.key === 'Escape' || e.key === 'Tab' || e.key === 'F10') {
        if (top.lastFocus && document.contains(top.lastFocus)) top.lastFocus.focus({preventScroll: true});
      }
      return true;
    },
    listen: function() {
      if (BwPage.listening) return;
      BwPage.listening = true;
      // The dialog keys, on whatever element of the top window they go down.
      document.addEventListener('keydown', function(e) {
        BwPage.altAlone = e.key === 'Alt' && !e.ctrlKey && !e.shiftKey && !e.metaKey;
        var top = BwPage.top();
        if (!top || e.isComposing) return;
        if (BwPage.menuKey(top, e)) return;
        var plain = {Enter: 0, Escape: 1, Tab: 2, F1: 3, F4: 4}[e.key];
        if (plain === undefined) return;
        if (top.kind === 'box') {
          // A box's own keys: Enter and Esc answer it, Tab stays on its one button.
          if (plain <= 2) e.preventDefault();
          if (plain <= 1) BwPage.push({kind: 8, element: top.number});
          return;
        }
        var key = _bw_dialog_key(plain, e.altKey, e.ctrlKey, e.shiftKey);
        if (key < 0) return;
        e.preventDefault();
        e.stopPropagation();
        BwPage.push({kind: 4, element: top.number, value: key});
      }, true);
      // Alt pressed and let go with no other key between takes the keyboard to the menu
      // bar, or from it back to where the focus was, as on the desktop.
      document.addEventListener('keyup', function(e) {
        var top = BwPage.top();
        if (e.key !== 'Alt' || !BwPage.altAlone || !top || !top.menu) return;
        BwPage.altAlone = false;
        e.preventDefault();
        var items = [...top.menu.children];
        if (items.indexOf(document.activeElement) < 0) items[0].focus({preventScroll: true});
        else if (top.lastFocus && document.contains(top.lastFocus)) top.lastFocus.focus({preventScroll: true});
      }, true);
      document.addEventListener('mousedown', function() { BwPage.altAlone = false; }, true);
      window.addEventListener('resize', function() { BwPage.fit(); });
      // The focus the person moves; each window keeps its last, for when a window above it
      // goes.
      document.addEventListener('focusin', function(e) {
        var number = BwPage.numberOf(e.target), item = BwPage.items[number];
        if (!item || item.el !== e.target) return;
        var win = BwPage.items[item.dialog];
        if (win) win.lastFocus = item.el;
        if (BwPage.quiet || !BwPage.onTop(number)) return;
        BwPage.push({kind: 7, element: number});
      });
      // A box's Ctrl+C: its caption, text and button, as the backend wrote them.
      document.addEventListener('copy', function(e) {
        var top = BwPage.top();
        if (!top || top.kind !== 'box') return;
        e.clipboardData.setData('text/plain', top.copy);
        e.preventDefault();
      });
      // A drop would put text in past the paste rule: an edit takes none.
      document.addEventListener('drop', function(e) { e.preventDefault(); });
    },
  },

  bw_text_width: function(font, text) {
    // Whole pixels, up: the page draws the text at fractions of one, and a label exactly
    // as wide as the rounded width would wrap its last word.
    return Math.ceil(BwPage.measured(font, UTF8ToString(text)).width);
  },
  bw_font_height: function(font) {
    var m = BwPage.measured(font, 'Xg');
    return Math.ceil(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent);
  },
  bw_work_area: function(rect) {
    var desktop = BwPage.desktop();
    HEAP32[(rect >> 2) + 0] = 0;
    HEAP32[(rect >> 2) + 1] = 0;
    HEAP32[(rect >> 2) + 2] = desktop.clientWidth || window.innerWidth;
    HEAP32[(rect >> 2) + 3] = desktop.clientHeight || window.innerHeight;
  },

  bw_create_dialog: function(number, owner, caption, font, width, height) {
    BwPage.listen();
    var item = BwPage.makeWindow(number, UTF8ToString(caption), 'dialog');
    item.owner = owner;
    if (!owner) document.title = UTF8ToString(caption);
    item.close.addEventListener('click', function() {
      if (BwPage.onTop(number)) BwPage.push({kind: 6, element: number, value: 0xF060});
    });
    var client = document.createElement('div');
    client.className = 'client';
    client.style.font = UTF8ToString(font);
    client.style.width = width + 'px';
    client.style.height = height + 'px';
    item.el.appendChild(client);
    item.client = client;
  },
  bw_add_menu_item: function(dialog, id, text) {
    var item = BwPage.items[dialog];
    if (!item.menu) {
      item.menu = document.createElement('nav');
      item.menu.className = 'menubar';
      item.menu.setAttribute('role', 'menubar');
      item.el.insertBefore(item.menu, item.client);
    }
    var entry = document.createElement('button');
    entry.type = 'button';
    entry.setAttribute('role', 'menuitem');
    entry.tabIndex = -1;
    entry.dataset.command = id;
    var letter = BwPage.setLabel(entry, UTF8ToString(text), false);
    if (letter) entry.accessKey = letter;
    entry.addEventListener('click', function() {
      if (BwPage.onTop(dialog)) BwPage.push({kind: 5, element: dialog, value: id});
    });
    item.menu.appendChild(entry);
  },
  bw_outer_size: function(number, outer) {
    var el = BwPage.items[number].el;
    HEAP32[(outer >> 2) + 0] = el.offsetWidth;
    HEAP32[(outer >> 2) + 1] = el.offsetHeight;
  },

  // kind: 0 push button, 1 radio button, 2 group box, 3 label, 4 edit, 5 icon.
  bw_create_control: function(number, dialog, frame, kind, text, style, rect, name, group) {
    var owner = BwPage.items[dialog], parent = frame ? BwPage.items[frame].el : owner.client;
    var content = UTF8ToString(text), accessible = UTF8ToString(name), el, box;
    var item = {kind: kind, dialog: dialog, number: number};
    if (kind === 0) {
      el = box = document.createElement('button');
      el.type = 'button';
      el.className = 'control push';
      var letter = BwPage.setLabel(el, content, false);
      if (letter) el.accessKey = letter;
    } else if (kind === 1) {
      box = document.createElement('label');
      box.className = 'control radio';
      el = document.createElement('input');
      el.type = 'radio';
      el.name = 'bw-group-' + group;
      item.text = document.createElement('span');
      var letter = BwPage.setLabel(item.text, content, false);
      if (letter) el.accessKey = letter;
      box.append(el, item.text);
    } else if (kind === 2) {
      el = box = document.createElement('fieldset');
      el.className = 'control group';
      item.text = document.createElement('legend');
      BwPage.setLabel(item.text, content, false);
      el.appendChild(item.text);
    } else if (kind === 4) {
      el = box = document.createElement('input');
      el.type = 'text';
      el.className = 'control edit';
      el.autocomplete = 'off';
      el.spellcheck = false;
      el.setAttribute('autocapitalize', 'off');
      el.value = content;
      if (style & 0x0001) el.classList.add('centre');      // ES_CENTER
      if (style & 0x0800) el.readOnly = true;              // ES_READONLY
      if (!(style & 0x00800000)) el.classList.add('flat'); // no WS_BORDER
      el.addEventListener('input', function(e) {
        if (!e.isComposing && BwPage.onTop(number)) BwPage.push({kind: 1, element: number, text: el.value});
      });
      el.addEventListener('compositionend', function() {
        if (BwPage.onTop(number)) BwPage.push({kind: 1, element: number, text: el.value});
      });
      el.addEventListener('paste', function(e) {
        e.preventDefault();
        if (el.readOnly || !BwPage.onTop(number)) return;
        var value = el.value;
        BwPage.push({kind: 2, element: number, text: e.clipboardData.getData('text/plain'),
                     start: lengthBytesUTF8(value.slice(0, el.selectionStart)),
                     end: lengthBytesUTF8(value.slice(0, el.selectionEnd))});
      });
    } else if (kind === 5) {
      el = box = document.createElement('img');
      el.className = 'control icon';
      el.src = 'icons/' + content + '-32.png';
      el.alt = accessible;
      accessible = '';
    } else {
      el = box = document.createElement('label');
      el.className = 'control label';
      item.letter = BwPage.setLabel(el, content, (style & 0x0080) !== 0);  // SS_NOPREFIX
    }
    if (accessible) el.setAttribute('aria-label', accessible);
    if (kind === 0 || kind === 1) {
      el.addEventListener('click', function() {
        if (BwPage.onTop(number)) BwPage.push({kind: 3, element: number});
      });
    }
    if (kind <= 1 || kind === 4) {
      // The tab walk is the backend's: the browser's own order stays out of it.
      el.tabIndex = (style & 0x00010000) || kind === 1 ? 0 : -1;  // WS_TABSTOP
    }
    el.dataset.bw = number;
    box.style.left = HEAP32[(rect >> 2) + 0] + 'px';
    box.style.top = HEAP32[(rect >> 2) + 1] + 'px';
    box.style.width = HEAP32[(rect >> 2) + 2] + 'px';
    box.style.height = HEAP32[(rect >> 2) + 3] + 'px';
    parent.appendChild(box);
    item.el = el;
    item.box = box;
    BwPage.items[number] = item;
  },
  // A field's label names it, and its mnemonic reaches the field.
  bw_tie_label: function(label, field) {
    var tag = BwPage.items[label], el = BwPage.items[field].el;
    el.id = 'bw-' + field;
    tag.el.htmlFor = el.id;
    if (tag.letter) el.accessKey = tag.letter;
  },
  // A field's error line: the field reads as invalid while the line has something to say,
  // and is described by what it says; the line is announced as it changes.
  bw_tie_error: function(field, line) {
    var el = BwPage.items[field].el, said = BwPage.items[line];
    said.el.id = 'bw-' + line;
    said.el.setAttribute('aria-live', 'polite');
    said.errorOf = el;
    BwPage.judged(said);
  },
  bw_create_status_bar: function(number, dialog, height) {
    var owner = BwPage.items[dialog];
    var bar = document.createElement('div');
    bar.className = 'statusbar';
    bar.setAttribute('role', 'status');
    bar.dataset.bw = number;
    owner.client.appendChild(bar);
    BwPage.items[number] = {el: bar, box: bar, kind: 6, dialog: dialog, number: number};
    var probe = document.createElement('span');  // a line's height, for the empty bar
    probe.textContent = 'X';
    bar.appendChild(probe);
    HEAP32[height >> 2] = bar.offsetHeight;
    probe.remove();
  },
  bw_destroy: function(number) {
    var item = BwPage.items[number];
    if (!item) return;
    item.el.remove();
    Object.keys(BwPage.items).forEach(function(n) {
      if (BwPage.items[n].dialog === number) delete BwPage.items[n];
    });
    delete BwPage.items[number];
    BwPage.layers = BwPage.layers.filter(function(n) { return n !== number; });
    BwPage.fit();
    var top = BwPage.top();
    if (top) {
      top.el.inert = false;
      if (top.lastFocus && document.contains(top.lastFocus)) top.lastFocus.focus({preventScroll: true});
    }
  },

  bw_set_text: function(number, text) {
    var item = BwPage.items[number], content = UTF8ToString(text);
    if (item.kind === 'dialog') {
      item.title.textContent = content;
      if (!item.owner) document.title = content;
    } else if (item.kind === 3) {
      item.letter = BwPage.setLabel(item.el, content, false);
    } else {
      BwPage.setLabel(item.text || item.el, content, false);
    }
  },
  // caret: -1 the program set the text; -2 the caret and selection kept; else the caret
  // after that many bytes of the text.
  bw_set_value: function(number, text, caret) {
    var item = BwPage.items[number], el = item.el, value = UTF8ToString(text);
    var start = el.selectionStart, end = el.selectionEnd;
    el.value = value;
    BwPage.judged(item);
    if (caret === -2) el.setSelectionRange(start, end);
    else if (caret >= 0) {
      var at = BwPage.utf16At(value, caret);
      el.setSelectionRange(at, at);
    }
  },
  bw_set_enabled: function(number, enabled) {
    var item = BwPage.items[number];
    if (item.kind <= 1 || item.kind === 4 || item.kind === 2) item.el.disabled = !enabled;
    item.box.classList.toggle('disabled', !enabled);
  },
  bw_set_checked: function(number, checked) { BwPage.items[number].el.checked = !!checked; },
  bw_set_limit: function(number, limit) { BwPage.items[number].el.maxLength = limit; },
  bw_focus: function(number) {
    var item = BwPage.items[number];
    var win = BwPage.items[item.dialog] || item;
    win.lastFocus = item.el;
    if (win.el.style.visibility === 'hidden') return;  // on showing
    ++BwPage.quiet;
    item.el.focus({preventScroll: true});
    if (item.kind === 4) item.el.select();
    --BwPage.quiet;
  },
  bw_set_default: function(number, on) {
    BwPage.items[number].el.classList.toggle('default', !!on);
  },
  bw_set_colours: function(number, own, text, background) {
    var el = BwPage.items[number].el;
    el.style.color = own ? BwPage.colour(text) : '';
    el.style.backgroundColor = own ? BwPage.colour(background) : '';
  },
  bw_place: function(number, rect) {
    var item = BwPage.items[number], box = item.box;
    var left = HEAP32[(rect >> 2) + 0], top = HEAP32[(rect >> 2) + 1];
    var width = HEAP32[(rect >> 2) + 2], height = HEAP32[(rect >> 2) + 3];
    box.style.left = left + 'px';
    box.style.top = top + 'px';
    if (item.kind === 'dialog') {
      // A new outer size changes the client area by as much.
      var client = item.client;
      client.style.width = Math.max(0, client.offsetWidth + width - box.offsetWidth) + 'px';
      client.style.height = Math.max(0, client.offsetHeight + height - box.offsetHeight) + 'px';
    } else if (item.kind !== 'box') {
      box.style.width = width + 'px';
      box.style.height = height + 'px';
    }
    if (item.kind === 'dialog' || item.kind === 'box') BwPage.fit();
  },
  bw_set_icon: function(number, picture, size) {
    var item = BwPage.items[number], name = UTF8ToString(picture);
    item.icon.src = 'icons/' + name + '-' + size + '.png';
    item.icon.hidden = false;
    if (!item.owner) {
      var link = document.querySelector('link[rel="icon"]');
      if (link) link.href = 'icons/' + name + '-32.png';
    }
  },
  bw_set_panes: function(number, count, texts, widths) {
    var bar = BwPage.items[number].el;
    while (bar.children.length < count) bar.appendChild(document.createElement('span'));
    for (var i = 0; i < count; ++i) {
      var text = UTF8ToString(texts), width = HEAP32[(widths >> 2) + i];
      texts += lengthBytesUTF8(text) + 1;
      var pane = bar.children[i];
      pane.textContent = text;
      pane.style.width = Math.max(width, 0) + 'px';
      pane.hidden = width <= 0;
    }
  },

  bw_show_dialog: function(number) {
    var item = BwPage.items[number];
    item.el.style.visibility = '';
    BwPage.raise(number);
    if (!window.bwFirstDialog) {
      // When the first dialog was painted, for the page's figures.
      requestAnimationFrame(function() {
        requestAnimationFrame(function() { window.bwFirstDialog = performance.now(); });
      });
    }
    if (item.lastFocus) {
      ++BwPage.quiet;
      item.lastFocus.focus({preventScroll: true});
      if (item.lastFocus.type === 'text') item.lastFocus.select();
      --BwPage.quiet;
    }
  },
  // icon: 0 none, 1 error, 2 warning.
  bw_show_box: function(number, owner, caption, text, icon, copy, outer) {
    BwPage.listen();
    var item = BwPage.makeWindow(number, UTF8ToString(caption), 'box');
    item.copy = UTF8ToString(copy);
    item.close.addEventListener('click', function() { BwPage.push({kind: 8, element: number}); });
    var body = document.createElement('div');
    body.className = 'boxbody';
    if (icon) {
      var sign = document.createElement('span');
      sign.className = 'boxicon ' + (icon === 1 ? 'error' : 'warning');
      sign.setAttribute('aria-hidden', 'true');
      sign.textContent = icon === 1 ? '\u2715' : '!';
      body.appendChild(sign);
    }
    var said = document.createElement('p');
    said.id = 'bw-text-' + number;
    said.textContent = UTF8ToString(text);
    body.appendChild(said);
    item.el.setAttribute('aria-describedby', said.id);
    var buttons = document.createElement('div');
    buttons.className = 'boxbuttons';
    var ok = document.createElement('button');
    ok.type = 'button';
    ok.className = 'push default';
    ok.textContent = 'OK';
    ok.addEventListener('click', function() { BwPage.push({kind: 8, element: number}); });
    buttons.appendChild(ok);
    item.el.append(body, buttons);
    HEAP32[(outer >> 2) + 0] = item.el.offsetWidth;
    HEAP32[(outer >> 2) + 1] = item.el.offsetHeight;
    var top = BwPage.top();
    if (top) top.lastFocus = document.activeElement;
    item.el.style.visibility = '';
    BwPage.raise(number);
    ok.focus({preventScroll: true});
  },

  bw_has_event: function() { return BwPage.queue.length > 0; },
  bw_wait_event: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      if (BwPage.queue.length) wakeUp();
      else BwPage.wake = wakeUp;
    });
  },
  bw_next_event__deps: ['malloc'],
  bw_next_event: function(fields, text) {
    var event = BwPage.queue.shift();
    HEAP32[(fields >> 2) + 0] = event.element || 0;
    HEAP32[(fields >> 2) + 1] = event.value || 0;
    HEAP32[(fields >> 2) + 2] = event.start || 0;
    HEAP32[(fields >> 2) + 3] = event.end || 0;
    var copy = 0;
    if (event.text !== undefined) {
      var size = lengthBytesUTF8(event.text) + 1;
      copy = _malloc(size);
      stringToUTF8(event.text, copy, size);
    }
    HEAP32[text >> 2] = copy;
    return event.kind;
  },
  // The program has ended: the page says so, and once the program has returned its memory
  // is erased (the heap and the stack, with whatever they held of a key), since nothing
  // runs in it again; Start again loads it anew.
  bw_program_ended: function() {
    BwPage.ended();
    BwPage.items = {};
    BwPage.queue = [];
    setTimeout(function() { HEAPU8.fill(0); }, 0);
  },
};

autoAddDeps(LibraryBlockwrightPage, '$BwPage');
mergeInto(LibraryManager.library, LibraryBlockwrightPage);
