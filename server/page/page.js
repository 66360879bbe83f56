// Upgrades the form into a live card maker. Every picture shown is the
// server's own card: the page only asks for it, never draws one.
import { keepBoxRules } from './boxes.js';

const $ = (id) => document.getElementById(id);
const form = $('card-form');
const card = $('card');
const dropZone = $('drop-zone');
const status = $('card-status');
const avatarBox = $('avatar');
const samples = $('samples');
const shareBox = $('share-box');
const shareUrl = $('share-url');
const textBoxes = ['nickname', 'qq', 'signature', 'impression'].map($);
const fieldNames = ['nickname', 'qq', 'signature', 'impression', 'avatar', 'fit'];
const typingPause = 150;  // ms without a key before the card is asked for

const state = {
  ticks: null,       // the tag colours in use, as the server named them
  upload: null,      // a picture chosen, dropped or pasted; null: a sample by name
  controller: null,  // the request in flight, abandoned when a newer one starts
  timer: 0,
  shown: null,       // the card on screen: { params, upload, png, url, scale }
};

function cardParams() {
  const params = new URLSearchParams();
  for (const box of textBoxes) params.set(box.name, box.value);
  if (!state.upload && avatarBox.value) params.set('avatar', avatarBox.value);
  const fit = form.querySelector('input[name="fit"]:checked');
  if (fit) params.set('fit', fit.value);
  if (state.ticks !== null) params.set('ticks', state.ticks);
  return params;
}

// Spaces as %20 rather than "+": the same URL whoever decodes it.
const queryOf = (params) => params.toString().replace(/\+/g, '%20');

// The card's device pixels per CSS pixel, as the server draws them: 1, 2 or 3.
const scales = [1, 2, 3];
const screenScale = () => Math.min(3, Math.max(1, Math.ceil(window.devicePixelRatio || 1)));

// A card's address at a scale; scale 1 is the plain address that 保存 and
// 分享链接 use. Built the same way every time, so that the preview's own
// request and the candidate the browser picks from srcset are one URL, and
// the second is answered from the browser's cache.
function cardUrl(path, params, scale = 1) {
  const query = new URLSearchParams(params);
  if (scale > 1) query.set('scale', scale);
  return `${path}?${queryOf(query)}`;
}

function request(path, params, upload, signal, scale = 1) {
  const url = cardUrl(path, params, scale);
  if (!upload) return fetch(url, { signal });
  return fetch(url, {
    method: 'POST',
    body: upload,
    signal,
    headers: { 'Content-Type': upload.type || 'application/octet-stream' },
  });
}

// The ticks of the fixed URL the server names when it picked them itself.
function namedTicks(response) {
  const location = response.headers.get('Content-Location');
  if (!location) return null;
  return new URL(location, window.location.href).searchParams.get('ticks');
}

function later() {
  dropZone.setAttribute('aria-busy', 'true');
  clearTimeout(state.timer);
  state.timer = setTimeout(render, typingPause);
}

async function render() {
  clearTimeout(state.timer);
  state.timer = 0;
  if (state.controller) state.controller.abort();
  const controller = new AbortController();
  state.controller = controller;
  const params = cardParams();
  const { upload } = state;
  const scale = screenScale();
  dropZone.setAttribute('aria-busy', 'true');
  try {
    const response = await request('/card.png', params, upload, controller.signal, scale);
    if (!response.ok) {
      showRefusal((await response.text()).trim(), response.status);
      return;
    }
    const png = await response.blob();
    if (!params.has('ticks')) {
      const ticks = namedTicks(response);
      if (ticks !== null) {
        state.ticks = ticks;
        params.set('ticks', ticks);
      }
    }
    await show(params, upload, png, scale, controller);
  } catch (error) {
    if (error.name !== 'AbortError') say(`没有连上服务器：${error.message}`);
  } finally {
    if (state.controller === controller) {
      state.controller = null;
      if (!state.timer) dropZone.setAttribute('aria-busy', 'false');
    }
  }
}

// The card at every scale, for the browser to pick by its screen; an upload
// has no address, so its card is the one the page asked for at this
// screen's scale. Either way the picture's size in CSS pixels is the card's.
async function show(params, upload, png, scale, controller) {
  const url = upload ? URL.createObjectURL(png) : null;
  if (upload) {
    card.srcset = `${url} ${scale}x`;
    card.src = url;
  } else {
    card.srcset = scales.map((s) => `${cardUrl('/card.png', params, s)} ${s}x`).join(', ');
    card.src = cardUrl('/card.png', params);
  }
  card.hidden = false;
  try {
    await card.decode();
  } catch {
    // An undecodable answer still replaces the card; the next one may mend it.
  }
  if (state.controller !== controller) {
    // A newer card took over while this one decoded.
    if (url && !card.srcset.includes(url)) URL.revokeObjectURL(url);
    return;
  }
  if (state.shown) {
    if (state.shown.url) URL.revokeObjectURL(state.shown.url);
  } else {
    performance.mark('first-preview');
  }
  state.shown = { params, upload, png, url, scale };
  clearRefusals();
  $('actions').hidden = false;
  $('share').disabled = upload !== null;
  $('share').title = upload ? '上传的图片不在链接里，请用“保存”' : '';
}

function clearRefusals() {
  for (const name of fieldNames) {
    const note = $(`${name}-error`);
    if (note && note.textContent) note.textContent = '';
    const box = $(name);
    if (box) box.removeAttribute('aria-invalid');
  }
  say('');
}

// The server's reason goes under the box it is about; the last good card stays.
function showRefusal(reason, code) {
  clearRefusals();
  const named = /^(?:--)?([a-z]+)\b/.exec(reason);
  let field = named && fieldNames.includes(named[1]) ? named[1] : null;
  if (!field && (code === 413 || code === 415 || /avatar|sample|picture/i.test(reason))) field = 'avatar';
  const note = field && $(`${field}-error`);
  if (note) {
    note.textContent = reason;
    const box = $(field);
    if (box) box.setAttribute('aria-invalid', 'true');
  } else {
    say(reason || `服务器拒绝了这张名片（${code}）`);
  }
}

function say(text) {
  if (status.textContent !== text) status.textContent = text;
}

// ---- avatar: a sample by name, or a picture of one's own -----------------

function markSample(name) {
  for (const button of samples.querySelectorAll('button')) {
    button.setAttribute('aria-pressed', String(button.dataset.name === name));
  }
}

function useSample(name) {
  state.upload = null;
  avatarBox.value = name;
  markSample(name);
  render();
}

function useUpload(file) {
  if (!file) return;
  state.upload = file;
  avatarBox.value = file.name || '粘贴的图片';
  markSample(null);
  render();
}

async function loadSamples() {
  let list;
  try {
    const response = await fetch('/samples');
    if (!response.ok) return;
    list = await response.json();
  } catch {
    return;
  }
  const names = (Array.isArray(list) ? list : list.samples || [])
    .map((item) => (typeof item === 'string' ? item : item.name))
    .filter(Boolean);
  for (const name of names) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'sample';
    button.dataset.name = name;
    button.setAttribute('aria-label', `样图 ${name}`);
    const image = document.createElement('img');
    image.src = `/samples/${encodeURIComponent(name)}`;
    image.alt = '';
    image.width = 40;
    image.height = 60;
    button.append(image);
    button.addEventListener('click', () => useSample(name));
    samples.append(button);
  }
  markSample(state.upload ? null : avatarBox.value);
}

const pictureOf = (files) => [...(files || [])].find((f) => f.type.startsWith('image/') || !f.type) || null;

// ---- actions ---------------------------------------------------------------

function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

async function save() {
  const { shown } = state;
  if (!shown) return;
  try {
    const response = await request('/card.jpg', shown.params, shown.upload);
    if (!response.ok) {
      say((await response.text()).trim());
      return;
    }
    const ticks = shown.params.get('ticks');
    download(await response.blob(), ticks ? `card-${ticks}.jpg` : 'card.jpg');
    say('名片已保存为 JPEG');
  } catch (error) {
    say(`没有保存：${error.message}`);
  }
}

async function copyPicture() {
  const { shown } = state;
  if (!shown) return;
  if (!navigator.clipboard || !navigator.clipboard.write || typeof ClipboardItem === 'undefined') {
    say('这个浏览器不让网页复制图片（只在 HTTPS 或本机地址上可以）；请用“保存”');
    return;
  }
  // The 1x card, as 保存 gives; a sharper preview's is asked for again.
  const png = shown.scale === 1 ? shown.png : request('/card.png', shown.params, shown.upload).then((response) => {
    if (!response.ok) throw new Error(`${response.status}`);
    return response.blob();
  });
  try {
    await navigator.clipboard.write([new ClipboardItem({ 'image/png': png })]);
    say('名片图片已复制');
  } catch (error) {
    say(`没有复制：${error.message}`);
  }
}

async function share() {
  const { shown } = state;
  if (!shown || shown.upload) return;
  const link = new URL(`/card.png?${queryOf(shown.params)}`, window.location.href).href;
  shareUrl.value = link;
  shareBox.hidden = false;
  try {
    await navigator.clipboard.writeText(link);
    say('名片链接已复制');
  } catch {
    shareUrl.focus();
    shareUrl.select();
    say('请复制上面的名片链接');
  }
}

function recolor() {
  state.ticks = null;
  render();
}

// ---- wiring ----------------------------------------------------------------

for (const box of textBoxes) keepBoxRules(box, later);
avatarBox.addEventListener('input', () => {
  state.upload = null;
  markSample(avatarBox.value);
  later();
});
for (const choice of form.querySelectorAll('input[name="fit"]')) choice.addEventListener('change', render);
form.addEventListener('submit', (e) => {
  e.preventDefault();
  render();
});

const hasFiles = (e) => [...e.dataTransfer.types].includes('Files');

$('upload').addEventListener('change', (e) => {
  useUpload(pictureOf(e.target.files));
  e.target.value = '';
});
dropZone.addEventListener('dragover', (e) => {
  if (!hasFiles(e)) return;
  e.preventDefault();
  e.dataTransfer.dropEffect = 'copy';
  dropZone.classList.add('dropping');
});
dropZone.addEventListener('dragleave', () => dropZone.classList.remove('dropping'));
dropZone.addEventListener('drop', (e) => {
  dropZone.classList.remove('dropping');
  const file = pictureOf(e.dataTransfer.files);
  if (!file) return;
  e.preventDefault();
  useUpload(file);
});
// A file dropped beside the card must not replace the page.
window.addEventListener('dragover', (e) => {
  if (hasFiles(e)) e.preventDefault();
});
window.addEventListener('drop', (e) => {
  if (hasFiles(e)) e.preventDefault();
});
document.addEventListener('paste', (e) => {
  const file = pictureOf(e.clipboardData && e.clipboardData.files);
  if (!file) return;
  e.preventDefault();
  useUpload(file);
});

$('save').addEventListener('click', save);
$('copy').addEventListener('click', copyPicture);
$('share').addEventListener('click', share);
$('recolor').addEventListener('click', recolor);

$('avatar-choices').hidden = false;
$('drop-hint').hidden = false;
render();
loadSamples();
