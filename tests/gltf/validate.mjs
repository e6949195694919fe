// Validates glTF files with Khronos' glTF-Validator (the npm package gltf-validator,
// installed globally): every .gltf and .glb file in the folders or files named on the
// command line. Prints one line per file (errors, warnings) and every error; exits with
// status 1 when a file has an error, or when there is no file to look at.
//
//   node tests/gltf/validate.mjs build-tests/tests/gltf-fixtures
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';

const require = createRequire(import.meta.url);
const validator = require(process.env.GLTF_VALIDATOR ?? '/usr/lib/node_modules/gltf-validator');

function filesIn(target) {
    if (!fs.statSync(target).isDirectory())
        return [target];
    return fs.readdirSync(target)
        .filter((name) => /\.(gltf|glb)$/i.test(name))
        .sort()
        .map((name) => path.join(target, name));
}

// External buffers and images are read from beside the file.
function readerFor(file) {
    return (uri) => Promise.resolve(new Uint8Array(fs.readFileSync(path.join(path.dirname(file), decodeURIComponent(uri)))));
}

const files = process.argv.slice(2).flatMap(filesIn);
if (files.length === 0) {
    console.error('validate.mjs: no glTF file to validate');
    process.exit(1);
}
let failed = 0;
for (const file of files) {
    const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
        uri: path.basename(file),
        externalResourceFunction: readerFor(file),
    });
    const { numErrors, numWarnings, messages } = report.issues;
    console.log(`${path.basename(file)}: ${numErrors} errors, ${numWarnings} warnings`);
    for (const message of messages.filter((m) => m.severity === 0))
        console.log(`  ${message.code} at ${message.pointer}: ${message.message}`);
    failed += numErrors > 0 ? 1 : 0;
}
console.log(`${files.length} files, ${failed} with errors`);
process.exit(failed > 0 ? 1 : 0);
