#!/usr/bin/python3
# A spreadsheet library's side of the workbook tests: reading a workbook's first sheet with
# openpyxl (each cell's value and kind, one JSON row a line), writing one with openpyxl, and
# packing parts into an archive as given, for damaged and hostile workbooks.
import datetime
import json
import sys
import zipfile

import openpyxl


def read(path):
    sheet = openpyxl.load_workbook(path).worksheets[0]
    for row in sheet.iter_rows():
        cells = []
        for cell in row:
            value = cell.value
            if isinstance(value, datetime.datetime):
                cells.append(["date", value.date().isoformat() if value.time() == datetime.time() else value.isoformat()])
            elif isinstance(value, bool):
                cells.append(["bool", value])
            elif isinstance(value, (int, float)):
                cells.append(["number", repr(float(value))])
            elif value is None:
                cells.append(["empty", ""])
            else:
                cells.append(["text", value])
        print(json.dumps(cells, ensure_ascii=False))


def write(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.append(["Kode Barang", "Nama Barang", "Tgl.Penerimaan", "Banyak Barang Masuk", "Harga", "No.Faktur"])
    sheet.append(["00123", "Ñusantara", datetime.date(2026, 12, 20), 1.234, 200818.875, "1E5"])
    sheet.append(["007", "=2+5 ditulis", datetime.datetime(2026, 1, 31), 3, 12, True])
    sheet["B3"].data_type = "s"  # a text, not a formula
    sheet.append([])
    sheet.append(["K9", " spasi ", None, None, 0.1, None])
    book.save(path)


def pack(path, parts):
    # parts: NAME=FILE pairs, stored deflated in the order given.
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for part in parts:
            name, file = part.split("=", 1)
            archive.write(file, name)


if __name__ == "__main__":
    {"read": lambda: read(sys.argv[2]), "write": lambda: write(sys.argv[2]),
     "pack": lambda: pack(sys.argv[2], sys.argv[3:])}[sys.argv[1]]()
