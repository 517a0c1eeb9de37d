#!/usr/bin/env python3
# Prints what an independent reader (openpyxl) finds in an XLSX file: every written cell with its
# look and whether it is a number cell, the merged ranges, the orientation and the column widths,
# one line each.
import sys
import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
print('SHEETS:%d' % len(book.worksheets))
sheet = book.worksheets[0]
for row in sheet.iter_rows():
    for c in row:
        if c.value is None and not c.has_style:
            continue
        marks = []
        if c.font.b: marks.append('bold')
        if c.font.i: marks.append('italic')
        if c.alignment.horizontal: marks.append(c.alignment.horizontal)
        if c.alignment.vertical: marks.append('v' + c.alignment.vertical)
        if c.alignment.wrap_text: marks.append('wrap')
        if c.border.left.style: marks.append('border')
        if c.number_format == '@': marks.append('text')
        if c.data_type == 'n' and c.value is not None: marks.append('number')
        if c.font.sz and float(c.font.sz) != 11: marks.append('size%d' % float(c.font.sz))
        value = '' if c.value is None else str(c.value).replace('\n', '\\n')
        print('CELL:%s:%s:%s' % (c.coordinate, value, ','.join(marks)))
for r in sorted(str(m) for m in sheet.merged_cells.ranges):
    print('MERGE:' + r)
print('ORIENTATION:' + str(sheet.page_setup.orientation))
for letter, dim in sorted(sheet.column_dimensions.items()):
    if dim.width:
        print('WIDTH:%s:%d' % (letter, round(dim.width)))
