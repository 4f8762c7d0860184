// The web page in headless Chromium with software WebGL (SwiftShader), driven through the
// DevTools protocol over a pipe (no npm packages, no debugging port):
//   1. landscape 1280x720: load with the autoplay bot, wait for the first frame, let the bot play
//      for PLAY seconds, take screenshots, measure frame times;
//   2. read the saves from the page's IndexedDB, reload in a phone's portrait size, check that
//      the game reads the same level and money back, measure frame times again.
//   node tools/web/page_test.mjs PAGE_FOLDER OUT_FOLDER
// Environment: NF_WEB_PLAY_SECONDS (default 150; then on until a fare is saved, at most
// NF_WEB_MAX_PLAY_SECONDS, 600), NF_WEB_SEED (7), CHROMIUM (the browser).
// Writes OUT_FOLDER/{landscape-*.png,portrait.png,figures.json,console.log,chromium.log}.
import { spawn } from 'node:child_process';
import { promises as fs, createWriteStream } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from './serve.mjs';

const [pageFolder, outFolder] = process.argv.slice(2);
if (!pageFolder || !outFolder) {
  console.error('usage: node page_test.mjs PAGE_FOLDER OUT_FOLDER');
  process.exit(2);
}
const playSeconds = Number(process.env.NF_WEB_PLAY_SECONDS || 150);
const maxPlaySeconds = Math.max(playSeconds, Number(process.env.NF_WEB_MAX_PLAY_SECONDS || 600));
const seed = String(Number(process.env.NF_WEB_SEED || 7));
const browser = process.env.CHROMIUM || '/usr/bin/chromium';
const landscape = { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false };
// A phone held upright: 390x844 CSS pixels at two device pixels each.
const portrait = { width: 390, height: 844, deviceScaleFactor: 2, mobile: true };

const failures = [];
const say = (text) => console.log(`page: ${text}`);
const fail = (text) => {
  failures.push(text);
  console.log(`page: FAILED: ${text}`);
};
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// --- The DevTools protocol over --remote-debugging-pipe: JSON messages ended by NUL. ---
class DevTools {
  constructor(input, output) {
    this.input = input;
    this.next = 1;
    this.pending = new Map();
    this.listeners = [];
    let buffer = Buffer.alloc(0);
    output.on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        this.dispatch(message);
      }
    });
  }
  dispatch(message) {
    if (message.id && this.pending.has(message.id)) {
      const { resolve, reject, method } = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) reject(new Error(`${method}: ${message.error.message}`));
      else resolve(message.result);
    } else if (message.method) {
      for (const listener of this.listeners) listener(message);
    }
  }
  send(method, params = {}, sessionId = undefined) {
    const id = this.next++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.input.write(JSON.stringify(message) + '\0');
    });
  }
  on(listener) {
    this.listeners.push(listener);
  }
}

async function main() {
  await fs.mkdir(outFolder, { recursive: true });
  const profile = path.join(outFolder, 'profile');
  await fs.rm(profile, { recursive: true, force: true });  // fresh storage for every run
  for (const name of await fs.readdir(outFolder)) {  // and only this run's pictures
    if (name.endsWith('.png')) await fs.rm(path.join(outFolder, name));
  }
  for (const file of ['index.html', 'nightfare.js', 'nightfare.wasm', 'nightfare.data']) {
    await fs.access(path.join(pageFolder, file)).catch(() => {
      throw new Error(`${pageFolder}/${file} is missing (build the page first)`);
    });
  }
  const server = await serve(pageFolder, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;

  const flags = [
    '--headless=new', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--remote-debugging-pipe', `--user-data-dir=${profile}`, '--no-first-run',
    '--no-default-browser-check', '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
    '--disable-extensions', '--mute-audio', `--window-size=${landscape.width},${landscape.height}`,
  ];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const chromium = spawn(browser, [...flags, 'about:blank'],
                         { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  chromium.stderr.pipe(createWriteStream(path.join(outFolder, 'chromium.log')));
  const exited = new Promise((resolve) => chromium.once('exit', resolve));
  chromium.once('error', (error) => fail(`cannot start ${browser}: ${error.message}`));
  const tools = new DevTools(chromium.stdio[3], chromium.stdio[4]);

  const consoleLog = createWriteStream(path.join(outFolder, 'console.log'));
  const lines = [];
  const problems = [];
  let session;
  tools.on((message) => {
    if (message.sessionId !== session) return;
    if (message.method === 'Runtime.consoleAPICalled') {
      const text = message.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
      lines.push(text);
      consoleLog.write(`[${message.params.type}] ${text}\n`);
    } else if (message.method === 'Runtime.exceptionThrown') {
      const d = message.params.exceptionDetails;
      const text = d.exception?.description || d.text;
      problems.push(text);
      consoleLog.write(`[exception] ${text}\n`);
    } else if (message.method === 'Log.entryAdded' && message.params.entry.level === 'error') {
      consoleLog.write(`[browser] ${message.params.entry.text} ${message.params.entry.url || ''}\n`);
    }
  });

  try {
    const { targetInfos } = await tools.send('Target.getTargets');
    const page = targetInfos.find((t) => t.type === 'page');
    if (!page) throw new Error('Chromium opened no page');
    ({ sessionId: session } = await tools.send('Target.attachToTarget',
                                               { targetId: page.targetId, flatten: true }));
    const call = (method, params) => tools.send(method, params, session);
    await call('Page.enable');
    await call('Runtime.enable');
    await call('Log.enable');
    const evaluate = async (expression) => {
      const { result, exceptionDetails } = await call('Runtime.evaluate',
        { expression, awaitPromise: true, returnByValue: true });
      if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
      return result.value;
    };
    const shot = async (name) => {
      const { data } = await call('Page.captureScreenshot', { format: 'png' });
      const file = path.join(outFolder, name);
      await fs.writeFile(file, Buffer.from(data, 'base64'));
      return file;
    };
    const stats = () => evaluate('window.nightFareStats ? nightFareStats() : null');
    const waitFirstFrame = async (what) => {
      const begin = Date.now();
      for (;;) {
        const s = await stats().catch(() => null);
        if (s && s.firstDrawMs !== null) return s;
        if (problems.length) throw new Error(`${what}: ${problems[0]}`);
        if (Date.now() - begin > 180000) throw new Error(`${what}: no frame after 180 s`);
        await sleep(250);
      }
    };
    // The game's own line "nightfare: first frame at N ms" (N from the navigation's start).
    const gameFirstFrame = async (from) => {
      for (let waited = 0; waited < 60000; waited += 250) {
        for (const line of lines.slice(from)) {
          const m = /nightfare: first frame at (\d+(?:\.\d+)?) ms/.exec(line);
          if (m) return Math.round(Number(m[1]));
        }
        await sleep(250);
      }
      return null;
    };
    // The game writes IndexedDB after each save; wait until no write runs and one more ended
    // than `since` (or 20 s).
    const storage = () => evaluate('Module.nightfareStorage ? { ...Module.nightfareStorage } : null');
    const waitStorageWritten = async (since) => {
      for (let waited = 0; waited < 20000; waited += 250) {
        const st = await storage().catch(() => null);
        if (st && st.failed) throw new Error(`browser storage: ${st.failed}`);
        if (st && !st.busy && !st.again && st.writes > since) return st;
        await sleep(250);
      }
      return storage();
    };
    const frameFigures = async (seconds) => {
      const before = await stats();
      await sleep(seconds * 1000);
      const after = await stats();
      const count = after.frames - before.frames;
      const take = (list) => list.slice(-Math.min(count, list.length)).sort((a, b) => a - b);
      const pick = (sorted, q) => sorted.length
        ? Number(sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))].toFixed(2)) : null;
      const work = take(after.workMs);
      const gaps = take(after.gapMs);
      return {
        canvas: `${after.width}x${after.height}`, frames: count, seconds,
        fps: Number((count / seconds).toFixed(1)),
        workMedianMs: pick(work, 0.5), workP95Ms: pick(work, 0.95),
        intervalMedianMs: pick(gaps, 0.5), intervalP95Ms: pick(gaps, 0.95),
      };
    };
    // Every file of the page's IndexedDB file systems, as text.
    const storedFiles = () => evaluate(`(async () => {
      const files = {};
      for (const { name } of await indexedDB.databases()) {
        const db = await new Promise((ok, no) => {
          const r = indexedDB.open(name); r.onsuccess = () => ok(r.result); r.onerror = () => no(r.error);
        });
        for (const storeName of db.objectStoreNames) {
          const store = db.transaction(storeName).objectStore(storeName);
          const [keys, values] = await Promise.all([store.getAllKeys(), store.getAll()].map(
            (r) => new Promise((ok, no) => { r.onsuccess = () => ok(r.result); r.onerror = () => no(r.error); })));
          keys.forEach((key, i) => {
            const c = values[i] && values[i].contents;
            if (c) files[String(key)] = new TextDecoder().decode(c);
          });
        }
        db.close();
      }
      return files;
    })()`);
    const savedState = (files) => {
      const find = (name) => Object.entries(files).find(([key]) => key.endsWith('/Saves/' + name));
      const read = (name, field) => {
        const entry = find(name);
        if (!entry) return null;
        const m = new RegExp(`"${field}"\\s*:\\s*(-?\\d+)`).exec(entry[1]);
        return m ? Number(m[1]) : null;
      };
      return { level: read('LevelProgressData.sav', 'current_level'),
               money: read('MoneyProgressData.sav', 'money') };
    };
    // Software GL shares the machine's cores: the load says how far to trust the frame times.
    const figures = { seed: Number(seed), playSeconds, cores: os.cpus().length,
                      loadAverageAtStart: os.loadavg()[0] };

    // 1. Landscape, the bot playing.
    await call('Emulation.setDeviceMetricsOverride', landscape);
    const address = `${base}index.html?autoplay&seed=${seed}`;
    say(`loading ${address} at ${landscape.width}x${landscape.height}`);
    await call('Page.navigate', { url: address });
    let s = await waitFirstFrame('first load');
    figures.firstDrawCallMs = Math.round(s.firstDrawMs);
    figures.firstFrameMs = await gameFirstFrame(0);
    say(`first frame ${figures.firstFrameMs} ms after the navigation (first draw call: ${figures.firstDrawCallMs} ms)`);
    await shot('landscape-start.png');
    const shots = [];
    const begin = Date.now();
    let next = 30;
    // At least PLAY seconds, then on until a fare is in the saves (so that the reload has
    // something to read back), at most MAX_PLAY seconds.
    let earned = false;
    for (;;) {
      const elapsed = (Date.now() - begin) / 1000;
      if (elapsed >= maxPlaySeconds) break;
      if (elapsed >= playSeconds) {
        const saved = savedState(await storedFiles().catch(() => ({})));
        if (saved.money > 0) {
          earned = true;
          break;
        }
      }
      await sleep(5000);
      const played = Math.round((Date.now() - begin) / 1000);
      if (problems.length) throw new Error(`while playing: ${problems[0]}`);
      if (played >= next) {
        s = await stats();
        shots.push(await shot(`landscape-${String(played).padStart(3, '0')}s.png`));
        say(`${played} s played, ${s.frames} frames`);
        next += 30;
      }
    }
    figures.playedSeconds = Math.round((Date.now() - begin) / 1000);
    if (!earned) fail(`no fare in the saves after ${figures.playedSeconds} s of play`);
    figures.landscape = await frameFigures(10);
    say(`landscape frames: ${JSON.stringify(figures.landscape)}`);
    await shot('landscape-end.png');
    const aborted = lines.find((l) => /abort|exception|cannot start/i.test(l));
    if (aborted) fail(`the game reported: ${aborted}`);

    // 2. The saves, then a reload in portrait.
    const written = await waitStorageWritten(0);
    figures.storageWrites = written ? written.writes : null;
    if (!written || !written.writes) fail('the game never wrote the browser storage');
    const before = savedState(await storedFiles());
    figures.savedBeforeReload = before;
    say(`saved before the reload: level ${before.level}, money ${before.money}`);
    if (before.level === null || before.money === null) fail('no level or money save in IndexedDB');
    const firstRunLines = lines.length;
    await call('Emulation.setDeviceMetricsOverride', portrait);
    await call('Page.navigate', { url: `${base}index.html?seed=${seed}` });
    s = await waitFirstFrame('reload');
    figures.reloadFirstFrameMs = await gameFirstFrame(firstRunLines);
    // The game's own account of what it loaded: "saves: level L, money M", where it prints one.
    let loaded = null;
    for (let waited = 0; waited < 20000 && !loaded; waited += 250) {
      for (const line of lines.slice(firstRunLines)) {
        const m = /saves: level (-?\d+), money (-?\d+)/.exec(line);
        if (m) loaded = { level: Number(m[1]), money: Number(m[2]) };
      }
      if (!loaded) await sleep(250);
    }
    figures.loadedAfterReload = loaded;
    // The storage after the restart: a game that had not read its saves back would have written
    // first-run records (level 0, money 0) over them by now.
    const ready = await storage();
    const after = savedState(await storedFiles());
    figures.savedAfterReload = after;
    if (!ready || !ready.ready) fail('the browser storage was not read after the reload');
    if (loaded) {
      say(`after the reload the game read level ${loaded.level}, money ${loaded.money}`);
      if (loaded.level !== before.level || loaded.money !== before.money)
        fail(`the reload read level ${loaded.level}, money ${loaded.money}; saved were level ${before.level}, money ${before.money}`);
    } else {
      say(`after the reload the storage holds level ${after.level}, money ${after.money} (the game prints no "saves:" line)`);
    }
    if (after.level !== before.level || after.money !== before.money)
      fail(`after the reload the storage holds level ${after.level}, money ${after.money}; before it held level ${before.level}, money ${before.money}`);
    figures.portrait = await frameFigures(10);
    say(`portrait frames: ${JSON.stringify(figures.portrait)}`);
    await shot('portrait.png');
    if (problems.length) fail(`after the reload: ${problems[0]}`);

    const sizes = {};
    for (const file of ['index.html', 'nightfare.js', 'nightfare.wasm', 'nightfare.data']) {
      sizes[file] = (await fs.stat(path.join(pageFolder, file))).size;
    }
    figures.sizes = sizes;
    figures.loadAverageAtEnd = os.loadavg()[0];
    await fs.writeFile(path.join(outFolder, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
    say(`figures: ${path.join(outFolder, 'figures.json')}`);
  } catch (error) {
    fail(error.message);
  } finally {
    await tools.send('Browser.close').catch(() => {});
    await Promise.race([exited, sleep(5000)]);
    if (chromium.exitCode === null) chromium.kill('SIGKILL');
    server.close();
    consoleLog.end();
  }
  if (failures.length) {
    console.log(`page: ${failures.length} check(s) failed (console: ${outFolder}/console.log)`);
    process.exit(1);
  }
  say('all checks passed');
}

main().catch((error) => {
  console.error(`page: ${error.stack || error}`);
  process.exit(1);
});
