// Prints the glTF validator's report of one .gltf/.glb file as JSON; external files are read
// from beside it. Used by the test suite: node tools/validate_gltf.js FILE
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

const file = process.argv[2];
const folder = path.dirname(file);
validator
    .validateBytes(new Uint8Array(fs.readFileSync(file)), {
        uri: path.basename(file),
        externalResourceFunction: (uri) =>
            new Promise((resolve, reject) => {
                fs.readFile(path.join(folder, decodeURIComponent(uri)), (err, data) =>
                    err ? reject(err.toString()) : resolve(new Uint8Array(data)));
            }),
    })
    .then((report) => console.log(JSON.stringify(report)))
    .catch((error) => {
        console.error(error);
        process.exit(1);
    });
