// Loads the real page skeleton into jsdom and exposes it as the global
// document, so the page modules can be imported as they are.
import { readFileSync } from 'node:fs';
import { JSDOM } from 'jsdom';

export const uiRoot = new URL('../../../ui/', import.meta.url);

export function readSkeleton() {
  return readFileSync(new URL('index.html', uiRoot), 'utf8');
}

// deskHost: the fake page interface to inject (none = page outside the shell).
export function installPageDom({ deskHost } = {}) {
  const jsdom = new JSDOM(readSkeleton(), { url: 'https://pellow.localhost/index.html', pretendToBeVisual: true });
  const { window } = jsdom;
  if (deskHost) window.deskHost = deskHost;
  globalThis.window = window;
  globalThis.document = window.document;
  Object.defineProperty(globalThis, 'navigator', { value: window.navigator, configurable: true, writable: true });
  return jsdom;
}

export function importUi(relativePath) {
  return import(new URL(`js/${relativePath}`, uiRoot).href);
}

// Collects console.error calls made while fn runs (awaited).
export async function captureConsoleErrors(fn) {
  const original = console.error;
  const errors = [];
  console.error = (...args) => {
    errors.push(args);
  };
  try {
    await fn();
  } finally {
    console.error = original;
  }
  return errors;
}

export function click(element) {
  element.dispatchEvent(new element.ownerDocument.defaultView.MouseEvent('click', { bubbles: true, cancelable: true, button: 0 }));
}

export function mouseDown(element, button = 0) {
  element.dispatchEvent(new element.ownerDocument.defaultView.MouseEvent('mousedown', { bubbles: true, cancelable: true, button }));
}

// Lets pending promise callbacks run.
export function settle() {
  return new Promise((resolve) => {
    setImmediate(resolve);
  });
}

// Lets timers of 0 ms and pending promises run, several rounds.
export async function drain(rounds = 8) {
  for (let i = 0; i < rounds; i += 1) {
    await settle();
    await new Promise((resolve) => { setTimeout(resolve, 0); });
  }
}

export function toastTexts(document) {
  return Array.from(document.querySelectorAll('#toast-container .toast-item'), (toast) => toast.textContent);
}
