// The page in headless Chromium, used through the browser's own input events as a person
// uses it: typing, clicks and keys, the message boxes, the About box, the accessibility
// tree, and what the page lets out (nothing). Run by node's test runner; the page's folder
// is BLOCKWRIGHT_WEB_PAGE.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch, open, openBox, pageFolder, pageUrl } from './browser.mjs';

const K1 = '0123456789ABCDEF', K2 = '23456789ABCDEF01', K3 = '456789ABCDEF0123';
const DATA = '54686520717566630123456789ABCDEF';
// Triple, CBC, decrypt of DATA under K1 K2 K3, zero IV: checked with the openssl enc command.
const TRIPLE_CBC_DECRYPTED = '6725870A7B3A3BAEEA143E9E08CBB87F';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const field = (page, name) => page.getByRole('textbox', { name, exact: true });
const button = (page, name) => page.getByRole('button', { name, exact: true });
const radio = (page, name) => page.getByRole('radio', { name, exact: true });

test('a calculation typed and clicked: Decrypt, Triple and CBC, Caclulate, the Result', async () => {
  const { context, page, seen } = await open(browser);
  assert.equal(await page.title(), 'Blockwright');
  for (const name of ['Decrypt', 'Triple', 'CBC']) await radio(page, name).click();
  for (const name of ['Encrypt', 'Double', 'EBC'])
    assert.equal(await radio(page, name).isChecked(), false, name);
  await field(page, 'Input Data').click();
  await page.keyboard.type(DATA.toLowerCase());  // capitals, as the field shows them
  await field(page, 'Key').click();
  await page.keyboard.type(K1 + K2 + K3);
  assert.equal(await field(page, 'Input Data').inputValue(), DATA);
  await button(page, 'Caclulate').click();
  const result = field(page, 'Result');
  await result.waitFor();
  await page.waitForFunction((shown) => shown.value !== '', await result.elementHandle());
  assert.equal(await result.inputValue(), TRIPLE_CBC_DECRYPTED);
  assert.equal(await result.isEnabled(), true);
  assert.deepEqual(seen.errors, []);
  await context.close();
});

test('each message of Caclulate in its box, captioned "Blockwright Message", then the dialog as it was', async () => {
  const cases = [
    { data: '', key: K1, length: 'Single', text: 'Please properly define field Data.\t', icon: 'warning' },
    { data: DATA, key: '0123', length: 'Single', text: 'Please properly define field Key.\t', icon: 'warning' },
    { data: DATA, key: K1 + K2, length: 'Single', text: 'Only left 16 symbols will be taken.\t', icon: 'warning' },
    { data: DATA, key: K1 + K2 + K3, length: 'Double', text: 'Only left 32 symbols will be taken.\t', icon: 'warning' },
  ];
  const { context, page } = await open(browser);
  for (const c of cases) {
    await radio(page, c.length).click();
    for (const [name, text] of [['Input Data', c.data], ['Key', c.key]]) {
      await field(page, name).fill('');
      await field(page, name).click();
      await page.keyboard.type(text);
    }
    await button(page, 'Caclulate').click();
    const box = await openBox(page);
    assert.equal(box.caption, 'Blockwright Message', c.text);
    assert.equal(box.text, c.text);
    assert.equal(await box.box.locator(`.boxicon.${c.icon}`).count(), 1, c.text);
    // Modal: the dialog beneath takes no click while the box is open.
    assert.equal(await page.getByRole('dialog', { name: 'Blockwright' }).evaluate((d) => d.inert), true);
    await page.keyboard.press('Enter');
    await box.box.waitFor({ state: 'detached' });
    assert.equal(await field(page, 'Input Data').inputValue(), c.data, 'nothing typed is lost');
    assert.equal(await field(page, 'Key').inputValue(), c.key);
  }
  await context.close();
});

test('the keys: Tab walks the tab stops, Enter in a field is Caclulate, the limit, a paste keeps its first line', async () => {
  const { context, page } = await open(browser, pageUrl, { permissions: ['clipboard-read', 'clipboard-write'] });
  const focused = () => page.evaluate(() => document.activeElement.getAttribute('aria-label')
    || document.activeElement.textContent);
  // The focus starts on Clear; Tab goes to Exit, then round to Caclulate, Shift+Tab back.
  const walk = [[null, 'Clear'], ['Tab', 'Exit'], ['Tab', 'Caclulate'], ['Shift+Tab', 'Exit']];
  for (const [key, expected] of walk) {
    if (key) await page.keyboard.press(key);
    assert.equal(await focused(), expected, `after ${key}`);
  }
  await field(page, 'Key').click();
  await page.keyboard.type('0123456789abcdef'.repeat(4));  // 64 digits: the field takes 48
  assert.equal(await field(page, 'Key').inputValue(), (K1 + K1 + K1));
  await field(page, 'Input Data').click();
  await page.evaluate(() => navigator.clipboard.writeText('5468652071756663\r\nsecond line'));
  await page.keyboard.press('Control+V');
  await page.waitForFunction(() => document.activeElement.value === '5468652071756663');
  await page.keyboard.press('Enter');  // Caclulate, from the field: the truncation warning
  const box = await openBox(page);
  assert.equal(box.text, 'Only left 32 symbols will be taken.\t');
  // Ctrl+C copies the box as the desktop does: its caption, text and button.
  await page.keyboard.press('Control+C');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  for (const part of ['Blockwright Message', 'Only left 32 symbols will be taken.', 'OK'])
    assert.ok(copied.includes(part), `${JSON.stringify(copied)} has ${part}`);
  await page.keyboard.press('Escape');  // answers the box, not the dialog
  await box.box.waitFor({ state: 'detached' });
  // Double with K1 twice is single DES under K1: checked with the openssl enc command.
  assert.equal(await field(page, 'Result').inputValue(), 'A28E91724C4BBA31');
  await context.close();
});

test('Clear leaves no key for the browser\'s undo to bring back', async () => {
  const { context, page } = await open(browser);
  await field(page, 'Key').click();
  await page.keyboard.type(K1);
  await page.keyboard.press('Control+Z');  // the browser's own undo works in the field
  assert.notEqual(await field(page, 'Key').inputValue(), K1);
  await page.keyboard.press('Control+Shift+Z');
  assert.equal(await field(page, 'Key').inputValue(), K1);
  await button(page, 'Clear').click();
  for (const name of ['Key', 'Input Data']) {
    await field(page, name).click();
    await page.keyboard.press('Control+Z');
    assert.equal(await field(page, name).inputValue(), '', name);
  }
  await context.close();
});

test('after Caclulate and Clear, no trace of a fresh key in the program\'s memory', async () => {
  const { context, page } = await open(browser);
  const key = [...crypto.getRandomValues(new Uint8Array(24))]
    .map((byte) => byte.toString(16).padStart(2, '0')).join('').toUpperCase();
  await radio(page, 'Triple').click();
  await field(page, 'Input Data').click();
  await page.keyboard.type(DATA);
  await field(page, 'Key').click();
  await page.keyboard.type(key);
  await button(page, 'Caclulate').click();
  await page.waitForFunction((result) => result.value !== '', await field(page, 'Result').elementHandle());
  await button(page, 'Clear').click();
  assert.equal(await field(page, 'Key').inputValue(), '');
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
  await field(page, 'Key').click();
  const keyField = await field(page, 'Key').elementHandle();
  for (const close of [
    (about) => about.getByRole('button', { name: 'OK' }).click(),
    () => page.keyboard.press('Escape'),
    (about) => about.getByRole('button', { name: 'Close' }).click(),
  ]) {
    await page.getByRole('menuitem', { name: 'About' }).click();
    const about = page.getByRole('dialog', { name: 'About Blockwright' });
    await about.waitFor();
    assert.equal(await about.getByRole('img').count(), 1);
    await close(about);
    await about.waitFor({ state: 'detached' });
    assert.equal(await page.evaluate((key) => document.activeElement === key, keyField), true);
  }
  assert.equal(await page.getByRole('dialog').count(), 1);
  await context.close();
});

test('the menu bar by the keyboard: F10, then Enter or Space chooses, Esc goes back to the fields', async () => {
  const { context, page } = await open(browser);
  await field(page, 'Key').click();
  const keyField = await field(page, 'Key').elementHandle();
  const about = page.getByRole('dialog', { name: 'About Blockwright' });
  for (const choose of ['Enter', ' ']) {
    await page.keyboard.press('F10');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('role')), 'menuitem');
    await page.keyboard.press(choose);
    await about.waitFor();
    assert.equal(await page.getByRole('dialog').count(), 2, `one About box after ${JSON.stringify(choose)}`);
    await page.keyboard.press('Escape');
    await about.waitFor({ state: 'detached' });
  }
  await page.keyboard.press('F10');
  await page.keyboard.press('Escape');  // leaves the menu bar; the dialog stays
  assert.equal(await page.evaluate((key) => document.activeElement === key, keyField), true);
  assert.equal(await page.getByRole('dialog', { name: 'Blockwright' }).count(), 1);
  await context.close();
});

test('every control in Chromium\'s accessibility tree, by its role and name', async () => {
  const { context, page } = await open(browser);
  const cdp = await context.newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const found = new Set(nodes.filter((n) => !n.ignored && n.name && n.name.value)
    .map((n) => `${n.role.value} ${n.name.value}`));
  const expected = [
    'dialog Blockwright', 'menuitem About',
    'group Mode', 'radio Encrypt', 'radio Decrypt',
    'group Encryption Method', 'radio EBC', 'radio CBC',
    'group Key Length', 'radio Single', 'radio Double', 'radio Triple',
    'group Data', 'textbox Input Data', 'textbox Key', 'textbox Result',
    'button Caclulate', 'button Clear', 'button Exit', 'button Close',
  ];
  for (const entry of expected) assert.ok(found.has(entry), `${entry} among ${[...found].join(', ')}`);
  await context.close();
});

test('the end: Exit says the program has ended, and Start again is a fresh run', async () => {
  const { context, page } = await open(browser);
  await field(page, 'Input Data').click();
  await page.keyboard.type('0123');
  await button(page, 'Exit').click();
  await page.getByText('Blockwright has ended.', { exact: false }).waitFor();
  assert.equal(await page.getByRole('dialog').count(), 0);
  // The program's memory is erased once it has returned: nothing of the run is kept.
  await page.waitForFunction(() => !HEAPU8.some((byte) => byte !== 0));
  await page.getByRole('button', { name: 'Start again' }).click();
  await page.getByRole('dialog', { name: 'Blockwright' }).waitFor();
  assert.equal(await field(page, 'Input Data').inputValue(), '');
  await context.close();
});

// A static server on the loopback address: the page's own files, with the policy also as a
// header, and every request it gets counted.
function serve(folder, policy) {
  const asked = [];
  const server = http.createServer((request, response) => {
    asked.push(request.url);
    const file = path.join(folder, decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png' };
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'text/plain',
                              'Content-Security-Policy': policy });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, asked })));
}

const headerPolicy = fs.readFileSync(path.join(pageFolder, 'index.html'), 'utf8')
  .match(/http-equiv="Content-Security-Policy" content="([^"]+)"/)[1] + "; frame-ancestors 'none'";

test('nothing leaves the page: its own files alone, from a file offline and from a static server, and its policy refuses what its console tries', async () => {
  const trap = await serve(fs.mkdtempSync(path.join(process.env.TMPDIR || '/tmp', 'bw-trap-')), '');
  const elsewhere = `http://127.0.0.1:${trap.server.address().port}`;
  const site = await serve(pageFolder, headerPolicy);
  const served = `http://127.0.0.1:${site.server.address().port}/index.html`;
  try {
    for (const [url, options] of [[pageUrl, { offline: true }], [served, {}]]) {
      const { context, page, seen } = await open(browser, url, options);
      const own = new URL('.', url).href;
      for (const asked of seen.requests) assert.ok(asked.startsWith(own), `${asked} is the page's own`);
      const tries = await page.evaluate(async (target) => {
        const outcome = {};
        outcome.fetch = await fetch(target + '/fetch').then(() => 'sent', () => 'refused');
        outcome.beacon = navigator.sendBeacon(target + '/beacon', 'key') ? 'queued' : 'refused';
        outcome.socket = await new Promise((resolve) => {
          try {
            const socket = new WebSocket(target.replace('http', 'ws') + '/socket');
            socket.onopen = () => resolve('open');
            socket.onerror = () => resolve('refused');
          } catch { resolve('refused'); }
        });
        outcome.image = await new Promise((resolve) => {
          const image = new Image();
          image.onload = () => resolve('loaded');
          image.onerror = () => resolve('refused');
          image.src = target + '/image.png';
        });
        return outcome;
      }, elsewhere);
      assert.equal(tries.fetch, 'refused', url);
      assert.equal(tries.socket, 'refused', url);
      assert.equal(tries.image, 'refused', url);
      // A key typed and calculated with: nothing of it, nor anything else, kept by the
      // browser for the page (cookies, local storage, IndexedDB), as the page sees it and as
      // the browser reports it (for a server's origin: it lists no file's).
      await field(page, 'Key').click();
      await page.keyboard.type(K1);
      await button(page, 'Caclulate').click();
      await openBox(page);  // no Data: its box
      await page.keyboard.press('Enter');
      assert.deepEqual(await page.evaluate(() => [localStorage.length, document.cookie]), [0, ''], url);
      const kept = await context.storageState({ indexedDB: true });
      assert.deepEqual(kept.cookies, [], url);
      for (const origin of kept.origins) {
        assert.deepEqual(origin.localStorage, [], `${url}: ${origin.origin}`);
        assert.deepEqual(origin.indexedDB ?? [], [], `${url}: ${origin.origin}`);
      }
      assert.ok(seen.console.some((line) => line.includes('Content Security Policy')), url);
      await context.close();
    }
    // The trap heard nothing: no fetch, beacon, socket or picture got out.
    assert.deepEqual(trap.asked, []);
    assert.ok(site.asked.includes('/blockwright.js'));
  } finally {
    trap.server.close();
    site.server.close();
  }
});

test('figures: the page\'s weight and the time to its first painted dialog (printed, not judged)', async () => {
  const weight = {};
  for (const file of ['index.html', 'blockwright.js', 'blockwright.css']) {
    const bytes = fs.readFileSync(path.join(pageFolder, file));
    weight[file] = { bytes: bytes.length, gzipped: zlib.gzipSync(bytes, { level: 9 }).length };
  }
  const { context, page } = await open(browser);
  await page.waitForFunction(() => window.bwFirstDialog !== undefined);
  const firstDialog = await page.evaluate(() => Math.round(window.bwFirstDialog));
  console.log(`page weight: ${JSON.stringify(weight)}; first dialog painted after ${firstDialog} ms`);
  await context.close();
});
