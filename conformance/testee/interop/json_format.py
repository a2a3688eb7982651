"""libprotobuf's JSON, through python3-protobuf's json_format, for the testee's interop test.

Usage: json_format.py PB2_FILE... Each line on stdin is a request, answered by one line on stdout:
  parse <full message name> <JSON text>            -> ok <hex of the binary encoding>
  print <full message name> <hex of binary> <0/1: protobuf names>  -> ok <JSON text>
and `error <what>` when json_format refuses.
"""

import importlib.util
import sys

from google.protobuf import json_format, symbol_database


def main():
    for i, path in enumerate(sys.argv[1:]):
        spec = importlib.util.spec_from_file_location(f"messages_{i}_pb2", path)
        spec.loader.exec_module(importlib.util.module_from_spec(spec))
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
