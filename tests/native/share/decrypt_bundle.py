#!/usr/bin/env python3
"""Opens a bundle file the way the page's reader does, with an independent
implementation (Python's hashlib and the cryptography package), and prints
one JSON object: the decrypted manifest text, the crypto block, createdAt,
and for each attachment its fields and the SHA-256 of its decoded data."""
import base64, hashlib, json, sys
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

path, passphrase = sys.argv[1], sys.argv[2]
raw = open(path, 'rb').read()
bundle = json.loads(raw.decode('utf-8'))
crypto = bundle['crypto']
salt = base64.b64decode(crypto['salt'], validate=True)
iv = base64.b64decode(crypto['iv'], validate=True)
key = hashlib.pbkdf2_hmac('sha256', passphrase.encode('utf-8'), salt, 120000, 32)
sealed = base64.b64decode(bundle['manifest'], validate=True)
manifest = AESGCM(key).decrypt(iv, sealed, None).decode('utf-8')
attachments = []
for a in bundle['attachments']:
    data = base64.b64decode(a['data'], validate=True)
    attachments.append({'keys': list(a.keys()), 'id': a['id'], 'kind': a['kind'], 'fileName': a['fileName'],
                        'mimeType': a['mimeType'], 'size': len(data), 'sha256': hashlib.sha256(data).hexdigest()})
print(json.dumps({'keys': list(bundle.keys()), 'format': bundle['format'], 'version': bundle['version'],
                  'createdAt': bundle['createdAt'], 'crypto': crypto, 'cryptoKeys': list(crypto.keys()),
                  'saltBytes': len(salt), 'ivBytes': len(iv), 'manifest': manifest, 'attachments': attachments},
                 ensure_ascii=False))
