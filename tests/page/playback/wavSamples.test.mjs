// WAV files read in the page for decoded sounds: files made by sox in every
// sample format give the same samples, and any other file is left to the
// context's decoder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { importUi } from '../helpers/pageDom.mjs';

const { readWavSamples } = await importUi('playback/wavSamples.js');
const dir = mkdtempSync(path.join(tmpdir(), 'pellow-wav-'));
process.on('exit', () => rmSync(dir, { recursive: true, force: true }));

// A 0.1 s stereo tone at 22050 Hz, left 441 Hz and right silent, at -6 dB,
// without dither.
function made(name, formatArgs) {
  const file = path.join(dir, name);
  execFileSync('sox', ['-D', '-n', '-r', '22050', ...formatArgs, file, 'synth', '0.1', 'sine', '441', 'sine', '0', 'remix', '1', '2v0', 'gain', '-6']);
  const bytes = readFileSync(file);
  return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
}

const formats = [
  ['16-bit', ['-b', '16', '-e', 'signed-integer', '-c', '2']],
  ['24-bit', ['-b', '24', '-e', 'signed-integer', '-c', '2']],
  ['32-bit integer', ['-b', '32', '-e', 'signed-integer', '-c', '2']],
  ['8-bit', ['-b', '8', '-e', 'unsigned-integer', '-c', '2']],
  ['32-bit float', ['-b', '32', '-e', 'floating-point', '-c', '2']],
];

const reference = readWavSamples(made('ref.wav', formats[0][1]));

test('a 16-bit WAV gives its rate, channels and samples', () => {
  assert.equal(reference.sampleRate, 22050);
  assert.equal(reference.channels.length, 2);
  assert.equal(reference.channels[0].length, 2205);
  const peak = Math.max(...reference.channels[0].map(Math.abs));
  assert.ok(Math.abs(peak - 0.5) < 0.01, `peak ${peak}`);
  assert.ok(reference.channels[1].every((v) => v === 0));
  // A quarter period of 441 Hz at 22050 Hz is 12.5 samples: rising first.
  assert.ok(reference.channels[0][1] > 0 && reference.channels[0][12] > reference.channels[0][1]);
});

for (const [name, args] of formats.slice(1)) {
  test(`a ${name} WAV gives the same samples`, () => {
    const wav = readWavSamples(made(`${name.replace(/\W/g, '')}.wav`, args));
    assert.equal(wav.channels[0].length, reference.channels[0].length);
    const tolerance = name === '8-bit' ? 0.01 : 1e-4;
    const worst = Math.max(...wav.channels[0].map((v, i) => Math.abs(v - reference.channels[0][i])));
    assert.ok(worst < tolerance, `${name}: differs by ${worst}`);
  });
}

test('other files are left to the decoder: MP3, FLAC, an A-law WAV, a cut-off header', () => {
  const alaw = made('alaw.wav', ['-e', 'a-law', '-c', '1']);
  const flac = made('tone.flac', ['-b', '16', '-c', '1']);
  const mp3 = path.join(dir, 'tone.mp3');
  execFileSync('ffmpeg', ['-loglevel', 'error', '-f', 'lavfi', '-i', 'sine=frequency=441:duration=0.1', mp3]);
  const mp3Bytes = readFileSync(mp3);
  for (const bytes of [alaw, flac, mp3Bytes.buffer.slice(mp3Bytes.byteOffset, mp3Bytes.byteOffset + mp3Bytes.byteLength), made('short.wav', formats[0][1]).slice(0, 30)]) {
    assert.equal(readWavSamples(bytes), null);
  }
});
