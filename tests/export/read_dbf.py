"""Prints a dBase table as JSON, read by python3-dbf: its code page, fields
(name, type, length, decimals) and records (text as stored, blanks kept)."""
import json
import sys

import dbf

table = dbf.Table(sys.argv[1], default_data_types={"C": dbf.Char}, on_disk=True)
table.open(dbf.READ_ONLY)
fields = []
for name in table.field_names:
    info = table.field_info(name)
    fields.append([name.upper(), chr(info.field_type), info.length, info.decimal])


def shown(value):
    if value is None:
        return None
    return str(value)


records = [[shown(value) for value in record] for record in table]
print(json.dumps({"codepage": table.codepage.name, "fields": fields, "records": records}, ensure_ascii=False))
table.close()
