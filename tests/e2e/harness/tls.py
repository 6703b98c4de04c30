"""Self-signed certificates for local https test servers."""

import os
import subprocess


def make_self_signed_certificate(folder, host="127.0.0.1"):
    """Writes cert.pem and key.pem for `host` into `folder`; returns their paths."""
    os.makedirs(folder, exist_ok=True)
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    kind = "IP" if host.replace(".", "").isdigit() else "DNS"
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
         "-keyout", key, "-out", cert, "-subj", f"/CN={host}",
         "-addext", f"subjectAltName={kind}:{host}"],
        check=True, capture_output=True)
    return cert, key
