// The page in a real browser (BLOCKWRIGHT_BROWSER: headless Chromium or Firefox ESR), used
// through the browser's own input events as a person uses it: typing, clicks and keys, the
// message boxes, the About box, the menu bar, the accessibility tree, every screen size,
// what the page lets out (nothing), and the page kept for offline visits. Run by node's test
// runner; the page's folder is BLOCKWRIGHT_WEB_PAGE.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {
  browserName, launch, open, control, field, button, radio, gone, valueOf, checked,
  press, typeInto, putOnClipboard, clipboardText, openBox, boxGone, readerView, pageFolder,
  pageUrl,
} from './browsers.mjs';

const K1 = '0123456789ABCDEF', K2 = '23456789ABCDEF01', K3 = '456789ABCDEF0123';
const DATA = '54686520717566630123456789ABCDEF';
// Triple, CBC, decrypt of DATA under K1 K2 K3, zero IV: checked with the openssl enc command.
const TRIPLE_CBC_DECRYPTED = '6725870A7B3A3BAEEA143E9E08CBB87F';
// FIPS 81, Appendix B, table B1: "Now is the time for all " under 0123456789ABCDEF, ECB.
const FIPS81_PLAIN = '4E6F772069732074' + '68652074696D6520' + '666F7220616C6C20';
const FIPS81_ECB = '3FA40E8A984D4815' + '6A271787AB8883F9' + '893D51EC4B563B53';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const resultShown = (page) => page.waitForFunction(
  () => document.querySelector('[aria-label="Result"]').value !== '');
const focusedName = (page) => page.evaluate(() => document.activeElement.getAttribute('aria-label')
  || document.activeElement.textContent);

test('a calculation typed and clicked: Decrypt, Triple and CBC, Caclulate, the Result', async () => {
  const { context, page, seen } = await open(browser);
  assert.equal(await page.title(), 'Blockwright');
  for (const name of ['Decrypt', 'Triple', 'CBC']) await (await radio(page, name)).click();
  for (const name of ['Encrypt', 'Double', 'EBC'])
    assert.equal(await checked(await radio(page, name)), false, name);
  const data = await typeInto(page, 'Input Data', DATA.toLowerCase());  // shown in capitals
  await typeInto(page, 'Key', K1 + K2 + K3);
  assert.equal(await valueOf(data), DATA);
  await (await button(page, 'Caclulate')).click();
  await resultShown(page);
  assert.equal(await valueOf(await field(page, 'Result')), TRIPLE_CBC_DECRYPTED);
  assert.deepEqual(seen.errors, []);
  await context.close();
});

test('each message of Caclulate in its box, captioned "Blockwright Message", then the dialog as it was', async () => {
  const cases = [
    { data: '', key: K1, length: 'Single', text: 'Please properly define field Data.\t' },
    { data: DATA, key: '0123', length: 'Single', text: 'Please properly define field Key.\t' },
    { data: DATA, key: K1 + K2, length: 'Single', text: 'Only left 16 symbols will be taken.\t' },
    { data: DATA, key: K1 + K2 + K3, length: 'Double', text: 'Only left 32 symbols will be taken.\t' },
  ];
  const { context, page } = await open(browser);
  for (const c of cases) {
    await (await radio(page, c.length)).click();
    await typeInto(page, 'Input Data', c.data);
    await typeInto(page, 'Key', c.key);
    await (await button(page, 'Caclulate')).click();
    const box = await openBox(page);
    assert.equal(box.caption, 'Blockwright Message', c.text);
    assert.equal(box.text, c.text);
    assert.equal(await box.box.$$eval('.boxicon.warning', (signs) => signs.length), 1, c.text);
    // Modal: the dialog beneath takes no input while the box is open.
    assert.equal(await page.$eval('[role="dialog"]', (d) => d.inert), true);
    await page.keyboard.press('Enter');
    await boxGone(page);
    assert.equal(await valueOf(await field(page, 'Input Data')), c.data, 'nothing typed is lost');
    assert.equal(await valueOf(await field(page, 'Key')), c.key);
  }
  await context.close();
});

test('the keys: Tab walks the tab stops, Enter in a field is Caclulate, the limit, a paste keeps its first line, Ctrl+C copies a box', async () => {
  const { context, page } = await open(browser);
  // The focus starts on Clear; Tab goes to Exit, then round to Caclulate, Shift+Tab back.
  const walk = [[null, 'Clear'], ['Tab', 'Exit'], ['Tab', 'Caclulate'], ['Shift+Tab', 'Exit']];
  for (const [key, expected] of walk) {
    if (key) await press(page, key);
    assert.equal(await focusedName(page), expected, `after ${key}`);
  }
  const key = await typeInto(page, 'Key', '0123456789abcdef'.repeat(4));  // 64: the field takes 48
  assert.equal(await valueOf(key), K1 + K1 + K1);
  const data = await typeInto(page, 'Input Data', '');
  await putOnClipboard(page, '5468652071756663\r\nsecond line');
  await press(page, 'Control+V');
  await page.waitForFunction((el) => el.value === '5468652071756663', {}, data);
  await page.keyboard.press('Enter');  // Caclulate, from the field: the truncation warning
  const box = await openBox(page);
  assert.equal(box.text, 'Only left 32 symbols will be taken.\t');
  // Ctrl+C copies the box as the desktop does: its caption, text and button.
  await press(page, 'Control+C');
  const copied = await clipboardText(page);
  for (const part of ['Blockwright Message', 'Only left 32 symbols will be taken.', 'OK'])
    assert.ok(copied.includes(part), `${JSON.stringify(copied)} has ${part}`);
  await page.keyboard.press('Escape');  // answers the box, not the dialog
  await boxGone(page);
  // Double with K1 twice is single DES under K1: checked with the openssl enc command.
  assert.equal(await valueOf(await field(page, 'Result')), 'A28E91724C4BBA31');
  await context.close();
});

test('Clear leaves no key for the browser\'s undo to bring back', async () => {
  const { context, page } = await open(browser);
  const key = await typeInto(page, 'Key', K1);
  await press(page, 'Control+Z');  // the browser's own undo works in the field
  assert.notEqual(await valueOf(key), K1);
  await press(page, 'Control+Shift+Z');
  assert.equal(await valueOf(key), K1);
  await (await button(page, 'Clear')).click();
  for (const name of ['Key', 'Input Data']) {
    const cleared = await field(page, name);
    await cleared.click();
    await press(page, 'Control+Z');
    assert.equal(await valueOf(cleared), '', name);
  }
  await context.close();
});

test('after Caclulate and Clear, no trace of a fresh key in the program\'s memory', async () => {
  const { context, page } = await open(browser);
  const key = [...crypto.getRandomValues(new Uint8Array(24))]
    .map((byte) => byte.toString(16).padStart(2, '0')).join('').toUpperCase();
  await (await radio(page, 'Triple')).click();
  await typeInto(page, 'Input Data', DATA);
  await typeInto(page, 'Key', key);
  await (await button(page, 'Caclulate')).click();
  await resultShown(page);
  await (await button(page, 'Clear')).click();
  assert.equal(await valueOf(await field(page, 'Key')), '');
  // Each key's hex digits, and its bits as the engine writes them, in either case.
  const traces = [];
  for (let k = 0; k < 3; ++k) {
    const hex = key.slice(16 * k, 16 * k + 16);
    traces.push(hex, hex.toLowerCase(),
                [...hex].map((digit) => parseInt(digit, 16).toString(2).padStart(4, '0')).join(''));
  }
  const found = await page.evaluate((texts) => {
    const text = new TextDecoder('latin1').decode(HEAPU8);
    return texts.filter((trace) => text.includes(trace));
  }, traces);
  assert.deepEqual(found, []);
  await context.close();
});

test('the About box from the menu bar, fresh each time, closed by OK, Esc and its close box, the focus back where it was', async () => {
  const { context, page } = await open(browser);
  await (await field(page, 'Key')).click();
  for (const close of [
    async (about) => (await about.$('::-p-aria([name="OK"][role="button"])')).click(),
    () => page.keyboard.press('Escape'),
    async (about) => (await about.$('::-p-aria([name="Close"][role="button"])')).click(),
  ]) {
    await (await control(page, 'menuitem', 'About')).click();
    const about = await control(page, 'dialog', 'About Blockwright');
    assert.equal(await about.$$eval('img.icon', (icons) => icons.length), 1);
    await close(about);
    await gone(page, 'dialog', 'About Blockwright');
    assert.equal(await focusedName(page), 'Key');
  }
  assert.equal(await page.$$eval('[role="dialog"]', (dialogs) => dialogs.length), 1);
  await context.close();
});

test('the menu bar by the keyboard: F10 or Alt alone, then Enter or Space chooses, Esc goes back to the fields', async () => {
  const { context, page } = await open(browser);
  await (await field(page, 'Key')).click();
  const onMenu = () => page.evaluate(() => document.activeElement.getAttribute('role') === 'menuitem');
  for (const [open, choose] of [['F10', 'Enter'], ['F10', 'Space'], ['Alt', 'Enter']]) {
    await page.keyboard.press(open);
    assert.equal(await onMenu(), true, `the menu bar after ${open}`);
    await page.keyboard.press(choose);
    await control(page, 'dialog', 'About Blockwright');
    assert.equal(await page.$$eval('[role="dialog"]', (d) => d.length), 2, `one About box after ${open}`);
    await page.keyboard.press('Escape');
    await gone(page, 'dialog', 'About Blockwright');
  }
  // Esc leaves the menu bar and the dialog stays, as does Alt pressed again.
  for (const [open, leave] of [['F10', 'Escape'], ['Alt', 'Escape'], ['Alt', 'Alt']]) {
    await page.keyboard.press(open);
    await page.keyboard.press(leave);
    assert.equal(await focusedName(page), 'Key', `after ${open} and ${leave}`);
  }
  assert.equal(await page.$$eval('[role="dialog"]', (d) => d.length), 1);
  await context.close();
});

test('the accessibility tree: every control by its role and name, in reading order, and a field that reads invalid with its error line', async () => {
  const { context, page } = await open(browser);
  const controls = [
    ['dialog', 'Blockwright'], ['menuitem', 'About'],
    ['group', 'Mode'], ['radio', 'Encrypt'], ['radio', 'Decrypt'],
    ['group', 'Encryption Method'], ['radio', 'EBC'], ['radio', 'CBC'],
    ['group', 'Key Length'], ['radio', 'Single'], ['radio', 'Double'], ['radio', 'Triple'],
    ['group', 'Data'], ['textbox', 'Input Data'], ['textbox', 'Key'], ['textbox', 'Result'],
    ['button', 'Caclulate'], ['button', 'Clear'], ['button', 'Exit'],
  ].map(([role, name]) => ({ role, name }));
  const fresh = await readerView(page, controls);
  assert.deepEqual(fresh.map((c) => `${c.role} ${c.name}`), controls.map((c) => `${c.role} ${c.name}`));
  assert.deepEqual(fresh.filter((c) => c.invalid || c.description), [], 'fresh: nothing invalid');
  // A letter that is no hex digit: the field reads invalid, described by its error line.
  await typeInto(page, 'Input Data', '12x');
  await page.waitForFunction(() => document.querySelector('[aria-invalid="true"]'));
  const judged = await readerView(page, controls);
  assert.deepEqual(judged.filter((c) => c.invalid || c.description),
                   [{ role: 'textbox', name: 'Input Data', description: 'Invalid character', invalid: true }]);
  await typeInto(page, 'Input Data', DATA);  // mended: valid again, and nothing described
  await page.waitForFunction(() => !document.querySelector('[aria-invalid="true"]'));
  assert.deepEqual((await readerView(page, controls)).filter((c) => c.invalid || c.description), []);
  await context.close();
});

// The dialog's box on the screen, and what of the page lies outside the viewport.
const placement = (page) => page.evaluate(() => {
  const box = document.querySelector('[role="dialog"]').getBoundingClientRect();
  const caption = document.querySelector('[role="dialog"] .caption').getBoundingClientRect();
  const root = document.scrollingElement;
  return {
    box: [box.left, box.top, box.right, box.bottom], caption: [caption.top, caption.bottom],
    viewport: [innerWidth, innerHeight], scrolled: [root.scrollLeft, root.scrollTop,
      document.getElementById('desktop').scrollLeft, document.getElementById('desktop').scrollTop],
    wider: root.scrollWidth > root.clientWidth,
  };
});

test('every screen: a phone upright and turned, a zoomed laptop, the narrowest; the whole dialog in view and a calculation by pointer', async () => {
  const pictures = process.env.BLOCKWRIGHT_PICTURES && path.join(process.env.BLOCKWRIGHT_PICTURES, 'web-page');
  if (pictures) fs.mkdirSync(pictures, { recursive: true });
  const inView = async (page, size) => {
    await page.setViewport(size);
    await page.waitForFunction((width) => innerWidth === width, {}, size.width);
    // The page fits its windows as the viewport's size changes, before the next frame.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const where = await placement(page);
    const [left, top, right, bottom] = where.box;
    const label = `${size.width} x ${size.height}: ${JSON.stringify(where)}`;
    assert.ok(left >= 0 && top >= 0 && right <= size.width + 0.5 && bottom <= size.height + 0.5, label);
    assert.ok(where.caption[0] >= 0, label);
    assert.deepEqual(where.scrolled, [0, 0, 0, 0], label);
    assert.equal(where.wider, false, label);
    // Centred, one way or the other, and as large as the screen lets it be.
    assert.ok(Math.abs(left - (size.width - right)) <= 2 && Math.abs(top - (size.height - bottom)) <= 2, label);
    assert.ok(right - left >= size.width - 2 || bottom - top >= size.height - 2
              || (await page.$eval('[role="dialog"]', (d) => d.style.transform)) === '', label);
    if (pictures) await page.screenshot({ path: path.join(pictures, `${browserName}-${size.width}x${size.height}.png`) });
  };
  const { context, page } = await open(browser, pageUrl, { width: 390, height: 844 });
  await inView(page, { width: 390, height: 844 });
  // By pointer alone where the choices are: Single, EBC and Encrypt, the fields, Caclulate.
  for (const name of ['Single', 'EBC', 'Encrypt']) await (await radio(page, name)).click();
  await typeInto(page, 'Input Data', FIPS81_PLAIN);
  await typeInto(page, 'Key', K1);
  for (const size of [{ width: 844, height: 390 }, { width: 640, height: 400 }, { width: 320, height: 480 }]) {
    await inView(page, size);
  }
  await (await button(page, 'Caclulate')).click();
  await resultShown(page);
  assert.equal(await valueOf(await field(page, 'Result')), FIPS81_ECB);
  // A message box over the scaled dialog lies in view too, no larger than the dialog.
  await typeInto(page, 'Key', '0123');
  await (await button(page, 'Caclulate')).click();
  const { box } = await openBox(page);
  const [outer, dialog] = await Promise.all([box.boundingBox(), (await page.$('[role="dialog"]')).boundingBox()]);
  assert.ok(outer.x >= 0 && outer.x + outer.width <= 320.5 && outer.y >= 0 && outer.y + outer.height <= 480.5,
            JSON.stringify(outer));
  assert.ok(outer.width <= dialog.width, JSON.stringify([outer, dialog]));
  await page.keyboard.press('Enter');
  await boxGone(page);
  // At a desktop's size the dialog is shown at its own size, unscaled, as it always was.
  await inView(page, { width: 1280, height: 800 });
  assert.equal(await page.$eval('[role="dialog"]', (d) => d.style.transform), '');
  await context.close();
});

test('the end: Exit says the program has ended, and Start again is a fresh run', async () => {
  const { context, page } = await open(browser);
  await typeInto(page, 'Input Data', '0123');
  await (await button(page, 'Exit')).click();
  await page.waitForFunction(() => document.body.textContent.includes('Blockwright has ended.'));
  assert.equal(await page.$$eval('[role="dialog"]', (d) => d.length), 0);
  // The program's memory is erased once it has returned: nothing of the run is kept.
  await page.waitForFunction(() => !HEAPU8.some((byte) => byte !== 0));
  await (await button(page, 'Start again')).click();
  await control(page, 'dialog', 'Blockwright');
  assert.equal(await valueOf(await field(page, 'Input Data')), '');
  await context.close();
});

// A static server on the loopback address: a folder's files, with the page's policy also
// as a header (the worker's own for offline.js), and every request it gets counted.
const pagePolicy = fs.readFileSync(path.join(pageFolder, 'index.html'), 'utf8')
  .match(/http-equiv="Content-Security-Policy" content="([^"]+)"/)[1] + "; frame-ancestors 'none'";
const workerPolicy = fs.readFileSync(path.join(pageFolder, 'README.txt'), 'utf8')
  .match(/one of its own[^]*?Content-Security-Policy: ([^\n]+)/)[1];
function serve(folder, port = 0) {
  const asked = [];
  const server = http.createServer((request, response) => {
    asked.push(request.url);
    const file = path.join(folder, decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png',
                    '.webmanifest': 'application/manifest+json' };
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'text/plain',
                              'Content-Security-Policy': file.endsWith('offline.js') ? workerPolicy : pagePolicy });
    fs.createReadStream(file).pipe(response);
  });
  const stop = () => { server.closeAllConnections(); server.close(); };
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve({
    server, asked, stop, url: `http://127.0.0.1:${server.address().port}/` })));
}

test('nothing leaves the page: its own files alone, from a file and from a static server, and its policy refuses what a script tries', async () => {
  const trap = await serve(fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'bw-trap-')));
  const site = await serve(pageFolder);
  try {
    for (const url of [pageUrl, site.url + 'index.html']) {
      const { context, page, seen } = await open(browser, url);
      const own = new URL('.', url).href;
      for (const asked of seen.requests) assert.ok(asked.startsWith(own), `${asked} is the page's own`);
      const tries = await page.evaluate(async (target) => {
        const refused = [];
        document.addEventListener('securitypolicyviolation', (e) => refused.push(e.effectiveDirective));
        const outcome = {};
        outcome.fetch = await fetch(target + 'fetch').then(() => 'sent', () => 'refused');
        try { navigator.sendBeacon(target + 'beacon', 'key'); } catch { /* refused */ }
        outcome.socket = await new Promise((resolve) => {
          try {
            const socket = new WebSocket(target.replace('http', 'ws') + 'socket');
            socket.onopen = () => resolve('open');
            socket.onerror = () => resolve('refused');
          } catch { resolve('refused'); }
        });
        outcome.image = await new Promise((resolve) => {
          const image = new Image();
          image.onload = () => resolve('loaded');
          image.onerror = () => resolve('refused');
          image.src = target + 'image.png';
        });
        // The policy's reports of them, as they come.
        while (!refused.includes('connect-src') || !refused.includes('img-src'))
          await new Promise((resolve) => setTimeout(resolve, 10));
        outcome.refused = [...new Set(refused)].sort();
        return outcome;
      }, trap.url);
      assert.deepEqual(tries, { fetch: 'refused', socket: 'refused', image: 'refused',
                                refused: ['connect-src', 'img-src'] }, url);
      // A key typed and calculated with: nothing of it, nor anything else, kept by the
      // browser for the page (cookies, local storage, IndexedDB).
      await typeInto(page, 'Key', K1);
      await (await button(page, 'Caclulate')).click();
      await openBox(page);  // no Data: its box
      await page.keyboard.press('Enter');
      const kept = await page.evaluate(async () => [localStorage.length, document.cookie,
        (await indexedDB.databases()).length]);
      assert.deepEqual(kept, [0, '', 0], url);
      assert.deepEqual(await page.cookies(), [], url);
      await context.close();
    }
    // The trap heard nothing: no fetch, beacon, socket or picture got out.
    assert.deepEqual(trap.asked, []);
    assert.ok(site.asked.includes('/blockwright.js'));
  } finally {
    trap.stop();
    site.stop();
  }
});

test('kept for offline: from a server, the page opens and calculates after its server has gone, and a new version replaces the kept one at the next visit', async () => {
  const folder = fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'bw-site-'));
  // The page's files alone, as the zip has them.
  const pageFile = /^(|icons(\/.*)?|[^/]+\.(html|txt|js|css|webmanifest))$/;
  fs.cpSync(pageFolder, folder, { recursive: true, filter: (file) => pageFile.test(path.relative(pageFolder, file)) });
  let site = await serve(folder);
  const url = site.url + 'index.html';
  const { context, page } = await open(browser, url);
  try {
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await page.waitForFunction(() => navigator.serviceWorker.controller);
    if (browserName === 'chromium') {
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      // Nothing keeps it from being installed but the test's own fresh (incognito) context.
      assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), [],
                       'installable as an app');
      await cdp.detach();
    }
    site.stop();
    await page.goto(site.url);  // the folder itself, which the worker knows as its index.html
    await control(page, 'dialog', 'Blockwright');
    await (await radio(page, 'Single')).click();
    await typeInto(page, 'Input Data', FIPS81_PLAIN);
    await typeInto(page, 'Key', K1);
    await (await button(page, 'Caclulate')).click();
    await resultShown(page);
    assert.equal(await valueOf(await field(page, 'Result')), FIPS81_ECB);

    // A new version on the same server: this visit still has the kept one, the next the new.
    const generator = (html) => html.match(/name="generator" content="([^"]+)"/)[1];
    const index = path.join(folder, 'index.html'), worker = path.join(folder, 'offline.js');
    const html = fs.readFileSync(index, 'utf8');
    fs.writeFileSync(index, html.replace(/(name="generator" content=")[^"]+/, '$1next version'));
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/(const kept = 'blockwright-)[^']+/, '$1next'));
    site = await serve(folder, new URL(url).port);  // the same origin, anew
    await page.goto(url);
    assert.equal(await page.$eval('meta[name="generator"]', (m) => m.content), generator(html));
    await page.waitForFunction(async () => (await caches.keys()).join() === 'blockwright-next');
    await page.reload();
    await control(page, 'dialog', 'Blockwright');
    assert.equal(await page.$eval('meta[name="generator"]', (m) => m.content), 'next version');
  } finally {
    site.stop();
    await context.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test('figures: the page\'s weight and the time to its first painted dialog (printed, not judged)', async () => {
  const weight = {};
  for (const file of ['index.html', 'blockwright.js', 'blockwright.css', 'offline.js']) {
    const bytes = fs.readFileSync(path.join(pageFolder, file));
    weight[file] = { bytes: bytes.length, gzipped: zlib.gzipSync(bytes, { level: 9 }).length };
  }
  const { context, page } = await open(browser);
  await page.waitForFunction(() => window.bwFirstDialog !== undefined);
  const firstDialog = await page.evaluate(() => Math.round(window.bwFirstDialog));
  console.log(`${browserName}: page weight: ${JSON.stringify(weight)}; first dialog painted after ${firstDialog} ms`);
  await context.close();
});

