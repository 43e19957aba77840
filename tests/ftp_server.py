"""A loopback FTP server for the exchange tests (pyftpdlib).

Serves --root to one user on 127.0.0.1 and a port chosen by the system, which it
prints on its first line of output. --perm sets the user's rights (pyftpdlib's
letters; without "w" uploads are refused, without "d" deletions). --hostile adds
listing lines that name places outside the folder. --throttle limits downloads to
that many bytes per second, so that a test can cut one in the middle. --no-mlsd leaves only LIST for listings.
"""

import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

HOSTILE = [
    "../escape.vxg",
    "/etc/absolute.vxg",
    "..\\back.vxg",
    "C:evil.vxg",
    'quote".vxg',
    "sub/inner.vxg",
]


class HostileFS(AbstractedFS):
    def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
        yield from super().format_mlsx(basedir, listing, perms, facts, ignore_err)
        for name in HOSTILE:
            yield ("type=file;size=10; %s\r\n" % name).encode("utf8")

    def format_list(self, basedir, listing, ignore_err=True):
        yield from super().format_list(basedir, listing, ignore_err)
        for name in HOSTILE:
            yield ("-rw-r--r--   1 owner    group          10 Jan 01 00:00 %s\r\n" % name).encode("utf8")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="tester")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--perm", default="elradfmw")
    parser.add_argument("--hostile", action="store_true")
    parser.add_argument("--throttle", type=int, default=0)
    parser.add_argument("--no-mlsd", action="store_true")
    args = parser.parse_args()
    logging.basicConfig(level=logging.WARNING)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm=args.perm)
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.banner = "test server ready"
    handler.passive_ports = None
    if args.hostile:
        handler.abstracted_fs = HostileFS
    if args.no_mlsd:
        handler.proto_cmds = {k: v for k, v in handler.proto_cmds.items() if k != "MLSD"}
    if args.throttle:
        dtp = ThrottledDTPHandler
        dtp.read_limit = args.throttle
        dtp.write_limit = args.throttle
        handler.dtp_handler = dtp

    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    sys.stdout.close()
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
