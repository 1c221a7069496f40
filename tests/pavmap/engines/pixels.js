// Shared by the engine pages. The test names the map, its sheet and the size
// of the map in pixels in the page's address, and reads `drawn`: it settles
// once, with the pixels of the engine's canvas as the engine's own "drawn"
// signal finds them, or with the first error the page meets.
const asked = new URLSearchParams(location.search);
const map = { file: asked.get('map'), sheet: asked.get('sheet'), width: +asked.get('width'), height: +asked.get('height') };

let settle;
const drawn = new Promise((resolve, reject) => { settle = { resolve, reject }; });
addEventListener('error', (e) => settle.reject(new Error(e.message)));
addEventListener('unhandledrejection', (e) => settle.reject(e.reason));

// A canvas' RGBA bytes, in base64.
function pixelsOf(canvas) {
  const { width, height } = canvas;
  const bytes = canvas.getContext('2d').getImageData(0, 0, width, height).data;
  let binary = '';
  for (let at = 0; at < bytes.length; at += 0x8000)
    binary += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  return { width, height, rgba: btoa(binary) };
}

// A picture drawn at 1:1 over black, as the engines draw the map over their
// black background.
async function onBlack(file) {
  const image = new Image();
  image.src = file;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const context = canvas.getContext('2d');
  context.fillStyle = '#000';
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.drawImage(image, 0, 0);
  return canvas;
}
