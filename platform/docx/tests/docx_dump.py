#!/usr/bin/env python3
# Prints what an independent reader (python-docx) finds in a DOCX file, one line per finding, so
# that the tests compare the document with what they expect.
import sys
import docx
from docx.oxml.ns import qn

def cell_text(tc):
    texts = []
    for p in tc.iter(qn('w:p')):
        texts.append(docx.text.paragraph.Paragraph(p, None).text)
    text = '/'.join(texts)
    marks = ''
    jc = tc.find('.//' + qn('w:jc'))
    if jc is not None and jc.get(qn('w:val')) == 'right':
        marks += '@R'
    if tc.find('.//' + qn('w:i')) is not None:
        marks += '@I'
    span = tc.find('./' + qn('w:tcPr') + '/' + qn('w:gridSpan'))
    if span is not None:
        marks += '@S' + span.get(qn('w:val'))
    return text.replace('\n', '\\n') + marks

document = docx.Document(sys.argv[1])
body = document.element.body
for child in body.iterchildren():
    if child.tag == qn('w:p'):
        p = docx.text.paragraph.Paragraph(child, None)
        align = {None: '', 1: 'C', 2: 'R', 0: 'L'}.get(p.alignment, '?')
        print('P%s:%s' % (align, p.text.replace('\n', '\\n')))
    elif child.tag == qn('w:tbl'):
        print('TABLE')
        for tr in child.iter(qn('w:tr')):
            print('ROW:' + ' | '.join(cell_text(tc) for tc in tr.iter(qn('w:tc'))))
for name in body.xpath('.//w:bookmarkStart/@w:name'):
    print('BOOKMARK:' + name)
for r in body.xpath('.//w:r[w:rPr/w:vanish]'):
    print('HIDDEN:[%s]' % ''.join(t.text or '' for t in r.iter(qn('w:t'))))
for r in body.xpath('.//w:r[w:rPr/w:b]'):
    print('BOLD:' + ''.join(t.text or '' for t in r.iter(qn('w:t'))))
for shape in document.inline_shapes:
    print('PICTURE:%d:%d' % (shape.width, shape.height))
section = document.sections[0]
print('ORIENTATION:' + ('landscape' if section.orientation == 1 else 'portrait'))
sizes = document.styles.element.xpath('//w:docDefaults//w:sz/@w:val')
print('FONTSIZE:' + (str(int(sizes[0]) // 2) if sizes else 'default'))
for shape in document.inline_shapes:
    inline = shape._inline
    border = inline.xpath('.//pic:spPr/a:ln')
    print('BORDER:%s' % ('yes' if border else 'no'))
    blip = inline.xpath('.//a:blip/@r:embed')
    if blip:
        try:
            image = document.part.related_parts[blip[0]].image
            print('PIXELS:%dx%d' % (image.px_width, image.px_height))
        except Exception:
            print('PIXELS:unreadable')
for f in body.xpath('.//w:fldSimple'):
    print('SIMPLE:' + ''.join(t.text or '' for t in f.iter(qn('w:t'))).replace('\n', '\\n'))
locked = len(body.xpath('.//*[@w:fldLock="1"]'))
if locked:
    print('LOCKED:%d' % locked)
if section.different_first_page_header_footer:
    footer = section.first_page_footer
    for p in footer.paragraphs:
        print('FOOTER:' + p.text.replace('\n', '\\n'))
    print('FOOTERLOCKED:%d' % len(footer._element.xpath('.//*[@w:fldLock="1"]')))
    print('FOOTERPICTURES:%d' % len(footer._element.xpath('.//pic:pic')))
