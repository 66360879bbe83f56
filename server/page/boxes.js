// What the text boxes let in, as the window's boxes do: a byte limit counted
// in GBK, where a character outside ASCII takes two bytes (the euro sign, one
// byte in the code page, takes one), and the QQ box's filter on typed
// characters. The server checks again; its reason is what the user reads.

export function gbkBytes(text) {
  let bytes = 0;
  for (const ch of text) bytes += gbkCharBytes(ch);
  return bytes;
}

function gbkCharBytes(ch) {
  const c = ch.codePointAt(0);
  return c < 0x80 || c === 0x20ac ? 1 : 2;
}

// The leading whole characters of `text` that fit in `room` bytes.
export function fitBytes(text, room) {
  let kept = '';
  let used = 0;
  for (const ch of text) {
    const n = gbkCharBytes(ch);
    if (used + n > room) break;
    kept += ch;
    used += n;
  }
  return kept;
}

const isHighSurrogate = (unit) => unit >= 0xd800 && unit <= 0xdbff;

const qqTyped = /^[0-9-]*$/;

// Holds `input` to its data-byte-limit and, with data-digits-only, drops typed
// characters other than digits and "-". Pasted and dropped text is not
// filtered, as in the window; what does not fit is cut at a whole character.
// `changed` runs after every accepted change.
export function keepBoxRules(input, changed) {
  const limit = Number(input.dataset.byteLimit || 0);
  const digitsOnly = 'digitsOnly' in input.dataset;
  let before = input.value;

  input.addEventListener('beforeinput', (e) => {
    if (digitsOnly && e.inputType === 'insertText' && e.data && !qqTyped.test(e.data)) {
      e.preventDefault();
      return;
    }
    before = input.value;
  });

  const hold = () => {
    const now = input.value;
    if (limit > 0 && gbkBytes(now) > limit) {
      // The insertion is what lies between the common start and end of the
      // text before and after; of it, only the part that fits goes in.
      let start = 0;
      while (start < before.length && start < now.length && before[start] === now[start]) start++;
      let end = 0;
      while (end < before.length - start && end < now.length - start &&
             before[before.length - 1 - end] === now[now.length - 1 - end]) end++;
      // Never split a surrogate pair.
      if (start > 0 && isHighSurrogate(now.charCodeAt(start - 1))) start--;
      if (end > 0 && isHighSurrogate(now.charCodeAt(now.length - 1 - end))) end--;
      const head = now.slice(0, start);
      const tail = now.slice(now.length - end);
      const room = Math.max(0, limit - gbkBytes(head) - gbkBytes(tail));
      const kept = fitBytes(now.slice(start, now.length - end), room);
      const fixed = gbkBytes(head + kept + tail) <= limit ? head + kept + tail : before;
      input.value = fixed;
      const caret = fixed === before ? start : head.length + kept.length;
      input.setSelectionRange(caret, caret);
    }
    before = input.value;
    changed();
  };

  input.addEventListener('input', (e) => {
    if (!e.isComposing) hold();
  });
  input.addEventListener('compositionend', hold);
  showCount(input, limit);
}

function showCount(input, limit) {
  const count = document.getElementById(input.id + '-count');
  if (!count || limit <= 0) return;
  const update = () => {
    count.textContent = `${gbkBytes(input.value)}/${limit} 字节`;
  };
  input.addEventListener('input', update);
  input.addEventListener('compositionend', update);
  update();
}
