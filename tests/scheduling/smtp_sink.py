#!/usr/bin/python3
"""A mail relay on loopback for the notice tests (Debian's python3-aiosmtpd).

    smtp_sink.py FOLDER [--identity ID --password PW] [--refuse-recipient REPLY] [--starttls]
                 [--hold-message]
        takes messages; each one accepted is written to FOLDER/<n>.json as
        Python's email package reads it, and every AUTH command, as sent, to
        FOLDER/auth.log. With --starttls it demands STARTTLS, with a
        certificate of its own for 127.0.0.1 (FOLDER/certificate.pem) that no
        authority signed. With --hold-message it takes the message's text and
        never answers its final ".".
    smtp_sink.py --silent
        accepts connections and never answers.

Prints the port it listens on, then serves until it is killed.
"""
import argparse
import asyncio
import base64
import email
import email.policy
import json
import os
import socket
import ssl
import subprocess

from aiosmtpd.smtp import SMTP, AuthResult


def as_read(envelope, session):
    message = email.message_from_bytes(envelope.content, policy=email.policy.default)
    sender = message["From"].addresses
    body = None
    attachments = []
    for part in message.walk():
        if part.is_multipart():
            continue
        if part.get_content_disposition() == "attachment":
            attachments.append({
                "filename": part.get_filename(),
                "type": part.get_content_type(),
                "data": base64.b64encode(part.get_payload(decode=True)).decode("ascii"),
            })
        elif part.get_content_type() == "text/plain":
            body = part.get_content().replace("\r\n", "\n")
    raw = email.message_from_bytes(envelope.content, policy=email.policy.compat32)
    return {
        "envelope_from": envelope.mail_from,
        "envelope_to": envelope.rcpt_tos,
        "identity": session.auth_data.decode() if isinstance(session.auth_data, bytes) else None,
        "sender_names": [a.display_name for a in sender],
        "sender_addresses": [a.addr_spec for a in sender],
        "recipients": [a.addr_spec for a in message["To"].addresses],
        "subject": str(message["Subject"]),
        "date_valid": message["Date"] is not None and message["Date"].datetime is not None,
        "message_id": str(message["Message-ID"] or ""),
        "raw_from": raw["From"],
        "header_defects": [str(d) for h in ("From", "To", "Subject", "Date") for d in message[h].defects],
        "body": body,
        "attachments": attachments,
    }


class Sink:
    def __init__(self, folder, refusal, hold):
        self.folder = folder
        self.refusal = refusal
        self.hold = hold
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refusal:
            return self.refusal
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.hold:
            await asyncio.Event().wait()
        self.count += 1
        path = os.path.join(self.folder, "%d.json" % self.count)
        with open(path + ".part", "w", encoding="utf-8") as out:
            json.dump(as_read(envelope, session), out, ensure_ascii=False)
        os.replace(path + ".part", path)
        return "250 Message accepted for delivery"


class LoggingSMTP(SMTP):
    """Notes each AUTH command as it came, before answering it."""

    def __init__(self, *args, folder, **kwargs):
        super().__init__(*args, **kwargs)
        self.folder = folder

    async def smtp_AUTH(self, arg):
        with open(os.path.join(self.folder, "auth.log"), "a", encoding="utf-8") as log:
            log.write("AUTH %s\n" % arg)
        return await super().smtp_AUTH(arg)


def checker(identity, password):
    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = auth_data.login == identity.encode() and auth_data.password == password.encode()
        return AuthResult(success=ok, handled=False, auth_data=auth_data.login if ok else None)
    return authenticate


def self_signed(folder):
    key, certificate = os.path.join(folder, "key.pem"), os.path.join(folder, "certificate.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", certificate],
                   check=True, capture_output=True)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(certificate, key)
    return context


async def serve(args):
    sink = Sink(args.folder, args.refuse_recipient, args.hold_message)
    tls = self_signed(args.folder) if args.starttls else None
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: LoggingSMTP(sink, folder=args.folder, hostname="sink.local",
                            authenticator=checker(args.identity, args.password),
                            auth_require_tls=False, tls_context=tls, require_starttls=tls is not None),
        "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


def stay_silent():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print(listener.getsockname()[1], flush=True)
    held = []
    while True:
        held.append(listener.accept()[0])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder", nargs="?")
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--identity", default="orvalume")
    parser.add_argument("--password", default="segredo")
    parser.add_argument("--refuse-recipient")
    parser.add_argument("--starttls", action="store_true")
    parser.add_argument("--hold-message", action="store_true")
    args = parser.parse_args()
    if args.silent:
        stay_silent()
    else:
        asyncio.run(serve(args))


if __name__ == "__main__":
    main()
