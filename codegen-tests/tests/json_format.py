"""libprotobuf's JSON, through python3-protobuf's json_format, for json_interop.rs.

Usage: json_format.py PB2_FILE... (a file after those it imports). Each line on stdin is a request, answered by one line on stdout:
  parse <full message name> <JSON text>            -> ok <hex of the binary encoding>
  print <full message name> <hex of binary> <0/1: protobuf names>  -> ok <JSON text>
and `error <what>` when json_format refuses.
"""

import importlib.util
import os
import sys

from google.protobuf import json_format, symbol_database


def main():
    for path in sys.argv[1:]:
        # Under its own name, for the files that import it.
        name = os.path.basename(path)[: -len(".py")]
        found = importlib.util.spec_from_file_location(name, path)
        module = importlib.util.module_from_spec(found)
        sys.modules[name] = module
        found.loader.exec_module(module)
    database = symbol_database.Default()
    for line in sys.stdin:
        op, name, rest = line.rstrip("\n").split(" ", 2)
        message = database.GetSymbol(name)()
        try:
            if op == "parse":
                json_format.Parse(rest, message)
                answer = message.SerializeToString().hex()
            else:
                payload, names = rest.split(" ")
                message.ParseFromString(bytes.fromhex(payload))
                answer = json_format.MessageToJson(
                    message, indent=None, preserving_proto_field_name=names == "1"
                )
            print("ok", answer, flush=True)
        except Exception as error:  # json_format's and the decoder's errors alike
            print("error", str(error).replace("\n", " "), flush=True)


main()
