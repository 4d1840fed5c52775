// `escape` under Node reads its .wasm from disk: Node's own fetch, which cannot load a file
// path, is hidden from the loader.
var fetch;
