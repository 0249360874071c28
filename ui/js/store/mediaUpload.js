// Sending a file's bytes to the native store as the body of one request to
// the shell's loopback media server: the bytes stream from the file (or the
// one copy in memory) to the disk, are never turned into text, and are
// written off the native main thread.

// The bytes as a request body: a Blob or File as it is (a picked file is read
// from its disk by the web view itself), a buffer or a view of one as it is.
export function uploadBodyOf(fileLike) {
  if (!fileLike) return null;
  const BlobType = globalThis.window?.Blob ?? globalThis.Blob;
  if (BlobType && fileLike instanceof BlobType) return fileLike;
  if (fileLike instanceof ArrayBuffer || ArrayBuffer.isView(fileLike)) return fileLike;
  // A blob of another realm still carries its size and type.
  if (typeof fileLike.size === 'number' && typeof fileLike.slice === 'function') return fileLike;
  return null;
}

export function uploadSizeOf(body) {
  if (!body) return 0;
  return typeof body.size === 'number' ? body.size : body.byteLength;
}

// Answers the server's record { mediaPath, filePath }; rejects with the
// store's error text, or with a short English cause when the request failed.
// onProgress(sentBytes, totalBytes) follows the upload.
export function uploadMediaBody(uploadUrl, kind, body, filename, onProgress) {
  return new Promise((resolve, reject) => {
    const Request = globalThis.window?.XMLHttpRequest ?? globalThis.XMLHttpRequest;
    const request = new Request();
    const query = `kind=${encodeURIComponent(kind)}&name=${encodeURIComponent(filename)}`;
    request.open('PUT', `${uploadUrl}?${query}`);
    request.setRequestHeader('Content-Type', 'application/octet-stream');
    const total = uploadSizeOf(body);
    if (typeof onProgress === 'function') {
      request.upload.onprogress = (event) => onProgress(event.loaded, event.lengthComputable ? event.total : total);
    }
    request.onload = () => {
      let answer = null;
      try {
        answer = JSON.parse(request.responseText);
      } catch {
        answer = null;
      }
      if (request.status === 200 && answer) resolve(answer);
      else reject(new Error(answer?.error || `media upload answered ${request.status}`));
    };
    request.onerror = () => reject(new Error('media upload failed'));
    request.onabort = () => reject(new Error('media upload aborted'));
    request.ontimeout = () => reject(new Error('media upload timed out'));
    request.send(body);
  });
}
