// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter file's keys, the browser's decimal separator, and the file's
// bytes as text for a link or the browser's storage. Where a value stands in
// the file, and editing it, are the core's (valueIn, withValue), by the
// file's own lookup rules.

// The thirteen inputs by section, in the file's order.
export const SECTIONS = [
  ["Data", ["x1", "x2", "x3", "f0", "Kf", "Ku", "part", "u0"]],
  ["L1P", ["a2", "a1"]],
  ["alfa", ["alfa1", "alfa2", "alfastep"]],
];
export const KEYS = SECTIONS.flatMap(([, keys]) => keys);
export const sectionOf = (key) => SECTIONS.find(([, keys]) => keys.includes(key))[0];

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
