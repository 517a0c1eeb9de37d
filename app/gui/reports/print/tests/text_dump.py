#!/usr/bin/env python3
# Prints what Python's own csv reader finds in a Windows-1251 text export delimited by "|": one
# line per row, "ROW:<n>:" and its cells joined by a tab.
import csv
import sys

with open(sys.argv[1], encoding='cp1251', newline='') as f:
    for n, row in enumerate(csv.reader(f, delimiter='|', quotechar='"')):
        print('ROW:%d:%s' % (n, '\t'.join(row)))
