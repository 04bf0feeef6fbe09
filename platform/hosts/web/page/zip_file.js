// A ZIP file written in the page: each file stored as it is (no
// compression), with its CRC-32, its time in DOS form and its name in UTF-8;
// the central directory at the end. zipOf([{ name, bytes, date }]) gives a
// Blob.
'use strict';

const zipOf = (function() {
  const crcTable = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    crcTable[n] = c >>> 0;
  }
  function crc32(bytes) {
    let c = 0xFFFFFFFF;
    for (let i = 0; i < bytes.length; ++i) c = crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  }
  // DOS time and date: two-second steps, years from 1980.
  function dosStamp(date) {
    const year = Math.min(Math.max(date.getFullYear(), 1980), 2107);
    return [date.getHours() << 11 | date.getMinutes() << 5 | date.getSeconds() >> 1,
      (year - 1980) << 9 | (date.getMonth() + 1) << 5 | date.getDate()];
  }
  const kUtf8Names = 0x0800, kVersion = 20;

  // The fields every header has, from the version needed on.
  function common(view, at, file) {
    view.setUint16(at, kVersion, true);
    view.setUint16(at + 2, kUtf8Names, true);
    view.setUint16(at + 4, 0, true);  // stored
    view.setUint16(at + 6, file.stamp[0], true);
    view.setUint16(at + 8, file.stamp[1], true);
    view.setUint32(at + 10, file.crc, true);
    view.setUint32(at + 14, file.bytes.length, true);
    view.setUint32(at + 18, file.bytes.length, true);
    view.setUint16(at + 22, file.name.length, true);
  }

  return function(files) {
    const parts = [], directory = [];
    let offset = 0;
    for (const given of files) {
      const file = { name: new TextEncoder().encode(given.name), bytes: given.bytes, crc: crc32(given.bytes),
                     stamp: dosStamp(given.date) };
      const local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034B50, true);
      common(local, 4, file);
      parts.push(local, file.name, file.bytes);
      const central = new DataView(new ArrayBuffer(46));
      central.setUint32(0, 0x02014B50, true);
      central.setUint16(4, kVersion, true);  // made by: DOS
      common(central, 6, file);
      central.setUint32(42, offset, true);
      directory.push(central, file.name);
      offset += 30 + file.name.length + file.bytes.length;
    }
    const size = directory.reduce((n, part) => n + part.byteLength, 0);
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054B50, true);
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, size, true);
    end.setUint32(16, offset, true);
    return new Blob([...parts, ...directory, end], { type: 'application/zip' });
  };
})();
