// A pavonel-headless script replayed on the page through real input events:
// each command becomes the mouse or key events a user would make, and the
// next one waits until the program has taken them in and waits again.
import { readFileSync } from 'node:fs';

// The script's commands, one per line, with the comments and blank lines gone.
export function parseScript(text) {
  const commands = [];
  for (const raw of text.split('\n')) {
    const line = raw.replace(/^\s+/, '');
    if (line === '' || line.startsWith('#')) continue;
    const word = line.split(/\s/, 1)[0];
    if (word === 'type') {
      commands.push({ word, text: line.slice(5) });
      continue;
    }
    const args = line.replace(/\s#.*$/, '').trim().split(/\s+/).slice(1);
    commands.push({ word, args });
  }
  return commands;
}

export const readScript = (path) => parseScript(readFileSync(path, 'utf8'));

const buttonBits = { left: 1, right: 2, middle: 4 };

// The key events that type one code of the console.
function keyFor(code) {
  const named = { 8: ['Backspace', 'Backspace'], 9: ['Tab', 'Tab'], 13: ['Enter', 'Enter'], 27: ['Escape', 'Escape'] };
  if (named[code]) {
    const [key, name] = named[code];
    return { key, code: name, windowsVirtualKeyCode: code, text: code === 13 ? '\r' : undefined };
  }
  if (code < 32 || code > 126) throw new Error(`key ${code} cannot be typed on a keyboard`);
  const c = String.fromCharCode(code);
  let name = '';
  if (/[a-z]/i.test(c)) name = 'Key' + c.toUpperCase();
  else if (/[0-9]/.test(c)) name = 'Digit' + c;
  else name = { ' ': 'Space', '.': 'Period', '-': 'Minus', ',': 'Comma', '/': 'Slash' }[c] || '';
  return {
    key: c, code: name, text: c,
    windowsVirtualKeyCode: /[a-z0-9]/i.test(c) ? c.toUpperCase().charCodeAt(0) : 0,
  };
}

export class Replayer {
  constructor(page) {
    this.page = page;
    this.held = 0;
    this.at = { x: 0, y: 0 };
    // Whether each event waits until the program has taken it in; without,
    // the events only reach the page's queue.
    this.waitEach = true;
  }

  // The picture stands at 4:3 on the page, 320 x 240 logical pixels, and a
  // pointer goes to the screen row of its logical row (row = logical y x 200 /
  // 240, as in the desktop window). The pointer is put at the middle of the
  // first logical pixel that lands on the screen pixel wanted.
  async place() {
    this.rect = await this.page.evaluate(
      'JSON.parse(JSON.stringify(document.getElementById("picture").getBoundingClientRect()))');
  }

  // Once the page has dispatched every input event sent so far (the browser
  // may hold pointer events for its next frame) and the program waits again.
  settled() {
    return this.page.evaluate('new Promise((r) => requestAnimationFrame(r)).then(() => pavonel.settled())');
  }

  // The page's point over a screen pixel.
  pagePoint(at = this.at) {
    const r = this.rect;
    return {
      x: r.left + (at.x + 0.5) * r.width / 320,
      y: r.top + (Math.ceil(at.y * 240 / 200) + 0.5) * r.height / 240,
    };
  }

  async mouse(type, button = 'none') {
    await this.page.send('Input.dispatchMouseEvent', {
      type,
      ...this.pagePoint(),
      button,
      buttons: this.held,
      clickCount: type === 'mouseMoved' ? 0 : 1,
    });
    if (this.waitEach) await this.settled();
  }

  heldButton() {
    return Object.keys(buttonBits).find((b) => this.held & buttonBits[b]) || 'none';
  }

  async move(x, y) {
    this.at = { x: Number(x), y: Number(y) };
    await this.mouse('mouseMoved', this.heldButton());
  }

  async button(name, down) {
    if (!(name in buttonBits)) throw new Error(`no button ${name}`);
    this.held = down ? this.held | buttonBits[name] : this.held & ~buttonBits[name];
    await this.mouse(down ? 'mousePressed' : 'mouseReleased', name);
  }

  async key(code) {
    const k = keyFor(code);
    await this.page.send('Input.dispatchKeyEvent', { type: k.text ? 'keyDown' : 'rawKeyDown', ...k });
    await this.page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...k, text: undefined });
    if (this.waitEach) await this.settled();
  }

  // The picture on the canvas, as RGB bytes row by row.
  async picture() {
    const base64 = await this.page.evaluate(`(() => {
      const c = document.getElementById('picture');
      const rgba = c.getContext('2d').getImageData(0, 0, 320, 200).data;
      let s = '';
      for (let i = 0; i < rgba.length; i += 4)
        s += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
      return btoa(s);
    })()`);
    return Buffer.from(base64, 'base64');
  }

  async click(x, y, button = 'left') {
    await this.move(x, y);
    await this.button(button, true);
    await this.button(button, false);
  }

  // Runs the commands; each shot or dump hands the picture to checkpoint.
  async run(commands, checkpoint = async () => {}) {
    if (this.waitEach) await this.settled();
    await this.place();
    for (const c of commands) {
      switch (c.word) {
      case 'move': await this.move(...c.args); break;
      case 'down': await this.button(c.args[0], true); break;
      case 'up': await this.button(c.args[0], false); break;
      case 'click': await this.click(...c.args); break;
      case 'key': await this.key(Number(c.args[0])); break;
      case 'type': for (const ch of c.text) await this.key(ch.charCodeAt(0)); break;
      case 'enter': await this.key(13); break;
      case 'esc': await this.key(27); break;
      case 'backspace': await this.key(8); break;
      case 'shot':
      case 'dump': await checkpoint(c.args[0], await this.picture()); break;
      default: throw new Error(`the page has no "${c.word}"`);
      }
    }
  }
}

// The same script with a finger and the page's own keyboard: a click is a
// tap, a button held and moved is a finger dragged, a click of the other
// button a long press; characters are typed into the page's input as a touch
// device's keyboard types them, Enter, Esc and Backspace with the page's
// buttons. The page must be emulating a touch screen.
export class TouchReplayer extends Replayer {
  async touch(type, points) {
    await this.page.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    if (this.waitEach) await this.settled();
  }

  point(at = this.at, id = 0) {
    return { ...this.pagePoint(at), id };
  }

  async move(x, y) {
    this.at = { x: Number(x), y: Number(y) };
    if (this.held) await this.touch('touchMove', [this.point()]);
  }

  async button(name, down) {
    if (name !== 'left') throw new Error(`a finger holds only the left button, not ${name}`);
    this.held = down ? 1 : 0;
    await this.touch(down ? 'touchStart' : 'touchEnd', down ? [this.point()] : []);
  }

  // A finger held still until the page's long press has passed: a timer of
  // the page's set later than the press's fires after it.
  async click(x, y, button = 'left') {
    if (button === 'left') return super.click(x, y);
    this.at = { x: Number(x), y: Number(y) };
    await this.touch('touchStart', [this.point()]);
    await this.page.evaluate('new Promise((r) => setTimeout(r, 600))');
    await this.touch('touchEnd', []);
  }

  async twoFingerTap(x, y) {
    this.at = { x: Number(x), y: Number(y) };
    const first = this.point(), second = this.point({ x: this.at.x + 30, y: this.at.y }, 1);
    await this.touch('touchStart', [first]);
    await this.touch('touchStart', [first, second]);
    await this.touch('touchEnd', [first]);
    await this.touch('touchEnd', []);
  }

  async tapElement(selector) {
    const r = await this.page.evaluate(
      `JSON.parse(JSON.stringify(document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect()))`);
    if (!r.width) throw new Error(`${selector} is not shown`);
    const at = { x: r.left + r.width / 2, y: r.top + r.height / 2, id: 0 };
    await this.page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
    await this.page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    if (this.waitEach) await this.settled();
  }

  async key(code) {
    const named = { 8: 'Backspace', 13: 'Enter', 27: 'Escape' }[code];
    if (named) return this.tapElement(`#keys button[data-key="${named}"]`);
    const focused = await this.page.evaluate('document.activeElement && document.activeElement.id');
    if (focused !== 'keyboard') throw new Error(`the page's input has not the focus (${focused} has) for key ${code}`);
    await this.page.send('Input.insertText', { text: String.fromCharCode(code) });
    if (this.waitEach) await this.settled();
  }

}
