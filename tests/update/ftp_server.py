"""A real FTP server for the update tests, on 127.0.0.1 at a free port.

Usage: ftp_server.py HOME USER PASSWORD [DROP_AFTER [RATE]]

Prints the port on its first line once it listens. With DROP_AFTER, the
server dies after sending that many bytes of a file, as a server whose
connection drops in the middle of a download (0: never). With RATE, files
are sent at that many bytes a second, as over a slow line.
"""
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib import handlers
from pyftpdlib.servers import FTPServer


def main():
    home, user, password = sys.argv[1:4]
    drop_after = int(sys.argv[4]) if len(sys.argv) > 4 and int(sys.argv[4]) > 0 else None
    rate = int(sys.argv[5]) if len(sys.argv) > 5 else 0

    if drop_after is not None:
        class DroppingProducer(handlers.FileProducer):
            sent = 0

            def more(self):
                if DroppingProducer.sent >= drop_after:
                    os._exit(0)
                data = self.file.read(min(self.buffer_size, drop_after - DroppingProducer.sent))
                DroppingProducer.sent += len(data)
                return data

        handlers.FileProducer = DroppingProducer

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, home, perm="elr")
    handler = FTPHandler
    handler.authorizer = authorizer
    if rate > 0:
        ThrottledDTPHandler.write_limit = rate
        handler.dtp_handler = ThrottledDTPHandler
    handler.passive_ports = None
    # A refused login answers at once: the tests wait for nothing.
    handler.auth_failed_timeout = 0
    # Files go through the producer, so that a drop can cut them.
    handler.use_sendfile = drop_after is None and handler.use_sendfile
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
