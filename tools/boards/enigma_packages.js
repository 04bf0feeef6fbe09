// Takes telnet-socket and buffers from the packs made of their repositories, and leaves
// the FAT volume driver, which the registry does not serve, out of the manifest and the lock.
const fs = require('fs');
const [telnet, buffers] = process.argv.slice(2);
const manifest = JSON.parse(fs.readFileSync('package.json'));
manifest.dependencies['telnet-socket'] = 'file:' + telnet;
delete manifest.dependencies['fatfs-volume-driver'];
manifest.overrides = Object.assign(manifest.overrides || {}, { 'telnet-socket': 'file:' + telnet, buffers: 'file:' + buffers });
fs.writeFileSync('package.json', JSON.stringify(manifest, null, 4));
const lock = JSON.parse(fs.readFileSync('package-lock.json'));
delete lock.packages[''].dependencies['fatfs-volume-driver'];
for (const key of Object.keys(lock.packages))
    if (key.endsWith('node_modules/fatfs-volume-driver')) delete lock.packages[key];
fs.writeFileSync('package-lock.json', JSON.stringify(lock, null, 4));
