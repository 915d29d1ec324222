// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter file as the page keeps it: the file's bytes, unchanged but
// for the value lines the user edits, so that comments and everything else
// survive an export. The core reads these bytes with its own lookup rules;
// this module only finds where a value stands, following the same rules
// (docs/parameter-file.md): sections and keys in any letter case, the first
// occurrence wins, blanks around names and values, a value in quotes, a
// section line without its "]", comments, CR LF, a byte-order mark.

// The thirteen inputs by section, in the file's order.
export const SECTIONS = [
  ["Data", ["x1", "x2", "x3", "f0", "Kf", "Ku", "part", "u0"]],
  ["L1P", ["a2", "a1"]],
  ["alfa", ["alfa1", "alfa2", "alfastep"]],
];
export const KEYS = SECTIONS.flatMap(([, keys]) => keys);
export const sectionOf = (key) => SECTIONS.find(([, keys]) => keys.includes(key))[0];

const encoder = new TextEncoder();
const decoder = new TextDecoder("utf-8");
const isBlank = (b) => b === 0x20 || b === 0x09 || b === 0x0b;
const lower = (b) => (b >= 0x41 && b <= 0x5a ? b + 32 : b);

function sameName(bytes, start, end, name) {
  if (end - start !== name.length) return false;
  for (let i = 0; i < name.length; ++i) if (lower(bytes[start + i]) !== lower(name.charCodeAt(i))) return false;
  return true;
}

// The lines of the text: [start, end) without the line ending, and next,
// where the following line starts.
function* lines(bytes) {
  let start = bytes.length >= 3 && bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf ? 3 : 0;
  while (start < bytes.length) {
    let next = bytes.indexOf(0x0a, start);
    next = next < 0 ? bytes.length : next + 1;
    let end = next;
    if (end > start && bytes[end - 1] === 0x0a) --end;
    if (end > start && bytes[end - 1] === 0x0d) --end;
    yield { start, end, next };
    start = next;
  }
}

// Where section/key stands: {value: [start, end)} of the value text as
// written (quotes included) when the key is there; otherwise {insert}, the
// offset where a line for it belongs (the end of its section), and whether
// the section is there.
export function locate(bytes, section, key) {
  const seen = new Set();
  let inSection = false;
  let sectionFound = false;
  let insert = bytes.length;
  for (const { start, end, next } of lines(bytes)) {
    let i = start;
    while (i < end && isBlank(bytes[i])) ++i;
    if (i === end || bytes[i] === 0x3b || bytes[i] === 0x23) continue;
    if (bytes[i] === 0x5b) {
      let a = i + 1;
      let b = bytes.indexOf(0x5d, a);
      if (b < 0 || b > end) b = end;
      while (a < b && isBlank(bytes[a])) ++a;
      while (b > a && isBlank(bytes[b - 1])) --b;
      const name = decoder.decode(bytes.subarray(a, b)).toLowerCase();
      const first = !seen.has(name);
      seen.add(name);
      if (inSection) insert = start;
      inSection = first && sameName(bytes, a, b, section);
      if (inSection) {
        sectionFound = true;
        insert = next;
      }
      continue;
    }
    const eq = bytes.indexOf(0x3d, i);
    if (eq < 0 || eq >= end) {
      if (inSection) insert = next;
      continue;
    }
    if (!inSection) continue;
    insert = next;
    let k = eq;
    while (k > i && isBlank(bytes[k - 1])) --k;
    if (!sameName(bytes, i, k, key)) continue;
    let a = eq + 1;
    let b = end;
    while (a < b && isBlank(bytes[a])) ++a;
    while (b > a && isBlank(bytes[b - 1])) --b;
    return { value: [a, b] };
  }
  return { insert, sectionFound };
}

// The value text of section/key as the file writes it (quotes removed), or
// null when it is not there.
export function valueOf(bytes, section, key) {
  const place = locate(bytes, section, key);
  if (!place.value) return null;
  let [a, b] = place.value;
  if (b - a >= 2 && (bytes[a] === 0x22 || bytes[a] === 0x27) && bytes[b - 1] === bytes[a]) {
    ++a;
    --b;
  }
  return decoder.decode(bytes.subarray(a, b));
}

const lineEnding = (bytes) => {
  const lf = bytes.indexOf(0x0a);
  return lf > 0 && bytes[lf - 1] === 0x0d ? "\r\n" : "\n";
};

function splice(bytes, start, end, text) {
  const inserted = encoder.encode(text);
  const out = new Uint8Array(bytes.length - (end - start) + inserted.length);
  out.set(bytes.subarray(0, start), 0);
  out.set(inserted, start);
  out.set(bytes.subarray(end), start + inserted.length);
  return out;
}

// The text with section/key set to `text`: the value in its own line
// replaced, or a line added at the end of its section (the section added at
// the end of the file when there is none).
export function withValue(bytes, section, key, text) {
  const clean = text.replace(/[\r\n]/g, " ");
  const place = locate(bytes, section, key);
  if (place.value) return splice(bytes, place.value[0], place.value[1], clean);
  const eol = lineEnding(bytes);
  const needsBreak = bytes.length > 0 && bytes[bytes.length - 1] !== 0x0a;
  if (place.sectionFound) {
    const before = place.insert === bytes.length && needsBreak ? eol : "";
    return splice(bytes, place.insert, place.insert, `${before}${key}=${clean}${eol}`);
  }
  const before = (needsBreak ? eol : "") + (bytes.length > 0 ? eol : "");
  return splice(bytes, bytes.length, bytes.length, `${before}[${section}]${eol}${key}=${clean}${eol}`);
}

// The shipped example written with the separator in force, as the desktop
// programs write the user's first file: each decimal point of a number
// value becomes the separator.
export function exampleWith(bytes, separator) {
  if (separator === ".") return bytes;
  const text = decoder.decode(bytes);
  return encoder.encode(
    text.replace(/^([ \t]*[^;#\[\r\n=][^=\r\n]*=[ \t]*[+-]?\d*)\.(\d*(?:[eE][+-]?\d*)?[ \t]*\r?)$/gm, `$1${separator}$2`),
  );
}

// The decimal separator of a language ("ru-RU" → ",").
export function separatorOf(language) {
  try {
    const part = new Intl.NumberFormat(language).formatToParts(1.5).find((p) => p.type === "decimal");
    return part?.value === "," ? "," : ".";
  } catch {
    return ".";
  }
}

// Bytes as base64url and back (the share link, the browser's storage).
export function toBase64(bytes) {
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}
export function fromBase64(text) {
  const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
