// The engine in the browser beside a JavaScript DES: the page's block operations (the
// WebAssembly of bench/web_bench.cc) and crypto-js's DES and TripleDES, in one headless
// Chromium page. Ours schedules its round keys afresh for every block, from a key prepared
// once; crypto-js either schedules once for many blocks or, through encrypt(), for each.
// Each pair is alternated (ours, theirs, theirs, ours) in slices of about 20 ms
// so that a change of load falls on both. Each ratio is ours / theirs in time, the median
// of the rounds with its quartiles. Usage: web_bench.mjs WEB_BENCH_JS CRYPTO_JS
import path from 'node:path';
import { launch, newContext } from '../tests/web/browser.mjs';

const [program, cryptoJs] = process.argv.slice(2).map((file) => path.resolve(file));
const browser = await launch();
try {
  const page = await (await newContext(browser)).newPage();
  await page.addInitScript(() => {
    window.Module = { onRuntimeInitialized: () => { window.bwReady = true; } };
  });
  await page.goto('about:blank');
  await page.addScriptTag({ path: cryptoJs });
  await page.addScriptTag({ path: program });
  await page.waitForFunction(() => window.bwReady === true);

  const report = await page.evaluate(() => {
    const C = window.CryptoJS;
    const cfg = { mode: C.mode.ECB, padding: C.pad.NoPadding };
    const single = C.enc.Hex.parse('0123456789ABCDEF');
    const triple = C.enc.Hex.parse('0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123');
    // Each result the next input, as ours runs.
    const scheduledOnce = (algo, key) => {
      const cipher = algo.createEncryptor(key, cfg);
      const words = C.enc.Hex.parse('5468652071756663').words;
      return (n) => { for (let i = 0; i < n; ++i) cipher.encryptBlock(words, 0); return words[0]; };
    };
    const scheduledEachBlock = (algo, key) => {
      let block = C.enc.Hex.parse('5468652071756663');
      return (n) => { for (let i = 0; i < n; ++i) block = algo.encrypt(block, key, cfg).ciphertext; return block.words[0]; };
    };
    const ours = (path, keys) => (n) => Module._bw_bench_blocks(path, keys, n);

    const seconds = (operation, n) => {
      const start = performance.now();
      operation(n);
      return (performance.now() - start) / 1000;
    };
    // How many runs take about `slice` seconds.
    const runsIn = (operation, slice) => {
      let n = 16;
      while (seconds(operation, n) < slice / 4) n *= 2;
      return Math.max(16, Math.round(n * slice / seconds(operation, n)));
    };
    const quartiles = (values) => {
      const sorted = [...values].sort((a, b) => a - b);
      const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
      return [at(0.25), at(0.5), at(0.75)];
    };
    const pair = (name, mine, theirs) => {
      const slice = 0.02, m = runsIn(mine, slice), t = runsIn(theirs, slice);
      const ratios = [], oursNs = [], theirsNs = [];
      for (let round = 0; round < 24; ++round) {
        mine(m);  // settles each before it is measured
        const a = seconds(mine, m);
        theirs(t);
        const b = seconds(theirs, t) + seconds(theirs, t);
        const c = seconds(mine, m);
        const mineEach = (a + c) / (2 * m), theirsEach = b / (2 * t);
        ratios.push(mineEach / theirsEach);
        oursNs.push(mineEach * 1e9);
        theirsNs.push(theirsEach * 1e9);
      }
      const [q1, median, q3] = quartiles(ratios);
      return { name, median, q1, q3, ours: quartiles(oursNs)[1], theirs: quartiles(theirsNs)[1] };
    };
    const pairs = [];
    for (let path = 0; path < Module._bw_bench_paths(); ++path) {
      const name = UTF8ToString(Module._bw_bench_path(path));
      pairs.push(
        pair(`${name} single / crypto-js DES, its keys scheduled once`, ours(path, 1), scheduledOnce(C.algo.DES, single)),
        pair(`${name} triple / crypto-js TripleDES, its keys scheduled once`, ours(path, 3), scheduledOnce(C.algo.TripleDES, triple)),
        pair(`${name} single / crypto-js DES.encrypt, its keys scheduled each block`, ours(path, 1), scheduledEachBlock(C.DES, single)),
        pair(`${name} triple / crypto-js TripleDES.encrypt, its keys scheduled each block`, ours(path, 3), scheduledEachBlock(C.TripleDES, triple)));
    }
    return { path: UTF8ToString(Module._bw_bench_path(Module._bw_bench_paths() - 1)), pairs };
  });
  console.log(`web: the engine in Chromium ${browser.version()}, which runs the ${report.path} path; ratios of time, ours / theirs`);
  for (const p of report.pairs) {
    console.log(`web: EncryptBlock ${p.name}: ${p.median.toFixed(2)} [${p.q1.toFixed(2)}, ${p.q3.toFixed(2)}]` +
                ` (${p.ours.toFixed(0)} ns / ${p.theirs.toFixed(0)} ns a block)`);
  }
} finally {
  await browser.close();
}
