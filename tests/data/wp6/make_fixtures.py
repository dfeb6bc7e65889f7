#!/usr/bin/env python3
"""Builds the WP 6.0 test documents byte by byte from the format's tables.

Run from this folder: python3 make_fixtures.py. It writes text.wpd,
format.wpd, pictures.wpd and original.png (the picture pictures.wpd keeps),
line_ends.wpd (the end-of-line group), index_after_header.wpd (an older
header: index offset 0, the index right after the header), notes.wpd
(a header, a footer, footnotes and an endnote, whose text lies in packets)
and empty_first_cells.wpd (table rows that begin with an empty cell).
The files are committed; the script documents how each byte came about and
is independent of the program's own writer.
"""
import struct
import zlib


def u16(v):
    return struct.pack('<H', v)


def u32(v):
    return struct.pack('<I', v)


def function(code, subgroup, data=b'', pids=(), flags=None, deletable=b''):
    """A variable-length function: code, subgroup, size, flags, [PIDs], the
    non-deletable data, deletable data, then size and code again."""
    body = b''
    if flags is None:
        flags = 0x80 if pids else 0x00
    if flags & 0x80:
        body += bytes([len(pids)]) + b''.join(u16(p) for p in pids)
    body += u16(len(data)) + data + deletable
    size = 4 + 1 + len(body) + 3
    return bytes([code, subgroup]) + u16(size) + bytes([flags]) + body + u16(size) + bytes([code])


def descriptor(name, fixed):
    out = u16(60) + u16(7700) + u16(5900) + u16(2700) + u16(0) + u16(1 if fixed else 0)
    out += bytes([0x01, 0x00, 0x70, 0x60, 0x00, 0x25 if fixed else 0x24, 0, 0, 0, 0x10])
    out += u16(2 * len(name) + 2) + b''.join(u16(ord(c)) for c in name) + u16(0)
    return out


STYLE = (u16(1) + u16(0) + u16(4) + u32(40) + bytes(16) +
         b''.join(u16(v) for v in (0x0201, 0, 0x0024, 0x00A1, 0, 0x00A1, 0)))
PROLOGUE = function(0xDD, 0x0A, b'\x00\x00\x21', pids=(3,), flags=0x83) + \
    bytes([0xDD, 0x0B, 0x0B, 0x00, 0x03, 0x00, 0x00, 0x04, 0x0B, 0x00, 0xDD])
# The first three packets of a document written by the program: the Courier
# descriptor, the initial font naming it at 12 point, the prologue's style.
DEFAULT_PACKETS = [
    (0x00, 0x55, descriptor('Courier', True)),
    (0x09, 0x25, u16(1) + u16(1) + u16(600)),
    (0x0B, 0x30, STYLE),
]


def items(area):
    """The PIDs of every item of a document area."""
    fixed = {0xF0: 4, 0xF1: 5, 0xF2: 3, 0xF3: 3, 0xF4: 3, 0xF5: 3, 0xF6: 4, 0xF7: 4, 0xF8: 4, 0xF9: 5,
             0xFA: 5, 0xFB: 6, 0xFC: 6, 0xFD: 8, 0xFE: 8}
    at, pids = 0, []
    while at < len(area):
        b = area[at]
        if b <= 0xCF:
            at += 1
        elif b >= 0xF0:
            at += fixed[b]
        else:
            size = struct.unpack_from('<H', area, at + 2)[0]
            if area[at + 4] & 0x80:
                k = area[at + 5]
                pids += struct.unpack_from('<%dH' % k, area, at + 6)
            at += size
    return pids


def wp6_file(packets, area, minor=1, index_after_header=False):
    """Header, index, packets, area; use counts from the child-PID lists and
    the area's PIDs (at least 1 with flag bit 3). With index_after_header the
    header's index offset is 0 and the index starts at byte 16, where an
    older header has it (there is no file-length word then)."""
    n = len(packets)
    counts = [0] * n
    named = list(items(area))
    for flags, _, data in packets:
        if flags & 1:
            k = struct.unpack_from('<H', data, 0)[0]
            named += struct.unpack_from('<%dH' % k, data, 2)
    for pid in named:
        if pid:
            counts[pid - 1] += 1
    index = 16 if index_after_header else 512
    head = bytearray(index + 14 + 14 * n)
    head[0:4] = b'\xffWPC'
    head[8:12] = bytes([1, 10, 2, minor])
    if not index_after_header:
        head[14:16] = u16(index)
        head[16] = 5
    head[index:index + 4] = b'\x02\x00' + u16(n + 1)
    data_out = bytearray()
    for i, (flags, kind, data) in enumerate(packets):
        used = counts[i] if counts[i] or not flags & 8 else 1
        offset = len(head) + len(data_out)
        entry = index + 14 + 14 * i
        head[entry:entry + 14] = bytes([flags, kind]) + u16(used) + u16(0) + u32(len(data)) + u32(offset)
        data_out += data
    out = head + data_out
    out[4:8] = u32(len(out))
    out += area
    if not index_after_header:
        out[20:24] = u32(len(out))
    return bytes(out)


def extension(kind, payload=b'', pids=()):
    return function(0xE1, 0x0B, b'\xff\xffVTU6\x01' + bytes([kind]) + payload, pids=pids)


def text_document():
    area = PROLOGUE
    area += b'Hello\x80world, '
    area += b'\xf2\x0c\xf2bold\xf3\x0c\xf3 \xf2\x08\xf2italic\xf3\x08\xf3\xcc'
    area += b'caf\xf0\x29\x01\xf0 \xf0\x99\x07\xf0 '                 # extended: mapped and unmapped
    area += extension(1, '\U0001F408'.encode()) + b'\xcc'              # a scalar beyond the WP sets
    area += b'a\x81b\x82c\x83d\x84e\x87f\xcfg\xc7h\xcd'                  # spaces, hyphens, breaks
    area += b'\x05\xf2\x20\xf2x\xf3\x20\xf3\xf2\x40\xf2'              # code 05, attribute 32, F2 40
    area += bytes([0xFE, 0, 0, 0, 0, 0, 0, 0xFE]) + b'end\xcc'
    return wp6_file(DEFAULT_PACKETS, area)


def format_document():
    packets = DEFAULT_PACKETS + [(0x00, 0x55, descriptor('Helvetica', False))]
    area = PROLOGUE
    area += function(0xD2, 0, u16(1800)) + function(0xD2, 1, u16(1200))   # left, right margin
    area += function(0xD1, 0, u16(1000)) + function(0xD1, 1, u16(900))    # top, bottom margin
    area += function(0xD3, 0, u16(240))                                    # line height
    area += function(0xD3, 1, u32(0x0180 << 8))                            # 1.5 lines
    area += function(0xD3, 5, b'\x02')                                     # centred
    area += function(0xD4, 0x1A, u16(1200) + u16(0) + u16(0) + u16(1200), pids=(4,))
    area += function(0xD4, 0x1B, u16(1200) + u16(0) + u16(0) + u16(1200), pids=(4,))
    area += b'Title' + function(0xE0, 0x11) + b'x\xcc'
    area += function(0xD3, 5, b'\x04')                                     # not a justification
    area += function(0xD3, 1, u32(0x00018001))                             # spacing with a low byte
    area += function(0xD2, 0, u16(100), flags=0x01)                        # flag bits: kept as a code
    area += b'body\xcc'
    return wp6_file(packets, area)


def png(width, height):
    def chunk(kind, data):
        return u32(len(data))[::-1] + kind + data + u32(zlib.crc32(kind + data))[::-1]
    rows = b''.join(b'\x00' + bytes([200, 30 * y, 60]) * width for y in range(height))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))


def fnv1a_128(data):
    h = 0x6C62272E07BB014262B821756295C58D
    for b in data:
        h ^= b
        h = (h * ((1 << 88) + 0x13B)) % (1 << 128)
    return h.to_bytes(16, 'little')


def box_style(width, height, extra_section=False):
    sections = [bytes(4), bytes(1),
                bytes([0x00, 0x22, 0, 0, 0, 0, 0, 0x08, 0, 0, 0]) + u16(width) + b'\x00' + u16(height),
                b'\x00\x03\x0a' + u16(56) + b'\x00' + u16(width) + u16(height) + b'\x00' +
                b'\x00\x00\x01\x00' * 2 + bytes(12) + b'\x7f' + bytes(9) + b'\x00\x00\xff\xff' * 5,
                bytes(7), b'\x00\x02\x00\x00\x00', b'\x00\x02\x00\x00\x00', b'\x00\x06', bytes(2)]
    if extra_section:
        sections.append(b'\x01')
    body = b''.join(u16(len(s)) + s for s in sections)
    return u16(0) + u16(len(body)) + body


def box(style_pid, reference_pid, width, height):
    data = bytes(14) + u16(20) + u16(16) + b'\x00\x20' + u16(12) + b'\x00\x20' + u16(8) + b'\x00\xc0\x01\x01'
    data += u16(width) + u16(height) + u16(0)
    return function(0xDF, 0, data, pids=(style_pid, reference_pid))


def pictures_document():
    with open('../corpus/input.wpg', 'rb') as f:
        wpg2 = f.read()
    original = png(3, 2)
    reference = u16(1) + u16(1) + u16(1) + b''.join(u16(ord(c)) for c in 'IMAGE.WPG') + u16(0)
    packets = [
        (0x00, 0x6F, wpg2),                                   # 1 image data
        (0x01, 0x40, reference),                              # 2 its reference
        (0x01, 0x41, box_style(2400, 1800)),                  # 3 the program's box style
        (0x00, 0x2A, b'VT6O\x01' + fnv1a_128(wpg2) + fnv1a_128(original) + u32(len(original)) + original),
        (0x00, 0x31, b'opaque resource'),                     # 5 a packet type the program does not know
        (0x01, 0x41, box_style(2400, 1800, extra_section=True)),  # 6 a foreign box style
    ]
    area = b'A' + box(3, 2, 2400, 1800) + b'\xcc'                     # a WPG 2 picture alone
    area += b'B' + extension(3, pids=(4,)) + box(3, 2, 2400, 1800) + b'\xcc'  # with its original
    area += b'C' + box(6, 2, 2400, 1800) + b'\xcc'                    # foreign style: a code
    area += function(0xD0, 0x14, b'\x01\x02') + bytes([0xF4, 0x07, 0xF4])  # unknown functions
    area += function(0xE5, 0x01, b'\x09', pids=(5,)) + b'D'
    return wp6_file(packets, area, minor=0)


def line_end(subgroup):
    """An item of the end-of-line group (0xD0): what ends there is in the
    subgroup; its data is an empty list of sub-functions (u16 0)."""
    return function(0xD0, subgroup, u16(0))


def text(words):
    """Text as WP 6.x files hold it: a space is the byte 0x80 (other readers
    take 0x20 for another character)."""
    return words.encode('ascii').replace(b' ', b'\x80')


# A table definition of three columns as another program writes it (its four
# packet references zeroed), its three column functions and the function
# that closes it: other readers open the table from these.
TABLE_DEFINITION = bytes.fromhex(
    'd42a920083040000000000000000190000030000000000640200000000000000000000000000000000030001000000000000000000'
    '000000006400640000000000205802000000000000000064006400000000002058020000000000000000640064000000000020580200'
    '000000000000000000000000000000000000000000000000000000009d0424229d0424229200d4')
TABLE_COLUMN = bytes.fromhex('d42c1b0000110000d70964006400000000002000000000001b00d4')
TABLE_DEFINITION_END = bytes.fromhex('d42b0a000300000a00d4')


def line_ends_document():
    area = PROLOGUE
    area += text('Title') + line_end(0x04)                                        # hard return
    area += text('a soft') + line_end(0x01) + text('line end') + line_end(0x04)  # soft line end for a space
    area += text('Fuel costs:') + line_end(0x04)
    area += TABLE_DEFINITION + TABLE_COLUMN * 3 + TABLE_DEFINITION_END
    area += line_end(0x0B)                                                        # the first row begins
    area += text('2003') + line_end(0x0A) + text('11.75') + line_end(0x0A) + text('1.150')
    area += line_end(0x0B) + text('2004') + line_end(0x0A) + text('12.10') + line_end(0x0A) + text('1.210')
    area += line_end(0x11)                                                        # the table ends
    area += text('left column') + line_end(0x07) + text('right column') + line_end(0x1A)  # column, page
    area += text('next page') + line_end(0x14) + text('kept') + line_end(0x09) + text('last')
    return wp6_file(DEFAULT_PACKETS, area)


def empty_first_cells_document():
    """A table whose header row and every other row begin with an empty cell
    (a row end followed at once by a cell end), as statistics tables do."""
    area = PROLOGUE + text('Results:') + line_end(0x04)
    area += TABLE_DEFINITION + TABLE_COLUMN * 3 + TABLE_DEFINITION_END
    area += line_end(0x0B) + line_end(0x0A) + text('mean') + line_end(0x0A) + text('sd')
    area += line_end(0x0B) + line_end(0x0A) + text('4.2') + line_end(0x0A) + text('0.3')
    area += line_end(0x0B) + text('total') + line_end(0x0A) + line_end(0x0A) + text('1.1')
    area += line_end(0x11) + text('after') + b'\xcc'
    return wp6_file(DEFAULT_PACKETS, area)


def index_after_header_document():
    area = PROLOGUE + text('Older header') + line_end(0x04) + text('index at 16') + b'\xcc'
    return wp6_file(DEFAULT_PACKETS, area, minor=0, index_after_header=True)


def subdocument_packet(words):
    """A packet of type 8 holding one text: the count of texts (1), where
    the text begins in the packet (after these 10 bytes) and its length."""
    body = text(words) + b'\xcc'
    return (0x02, 0x08, u16(1) + u32(10) + u32(len(body)) + body)


def notes_document():
    packets = DEFAULT_PACKETS + [subdocument_packet('Quarterly report'), subdocument_packet('Page footer')]
    packets += [subdocument_packet('Footnote number %d' % n) for n in range(1, 5)]
    packets += [subdocument_packet('The endnote')]
    area = PROLOGUE
    area += function(0xD6, 0, b'\x03', pids=(4,)) + function(0xD6, 2, b'\x03', pids=(5,))  # header A, footer A
    area += text('Costs')
    for n in range(4):                                                   # a footnote, then the end of its number
        area += function(0xD7, 0, pids=(6 + n,)) + text(str(n + 1)) + function(0xD7, 1) + text(' and')
    area += function(0xD7, 2, pids=(10,)) + text('1') + function(0xD7, 3)  # an endnote
    area += text(' more.') + b'\xcc'
    return wp6_file(packets, area)


for name, build in (('text.wpd', text_document), ('format.wpd', format_document),
                    ('notes.wpd', notes_document),
                    ('pictures.wpd', pictures_document), ('original.png', lambda: png(3, 2)),
                    ('line_ends.wpd', line_ends_document), ('index_after_header.wpd', index_after_header_document),
                    ('empty_first_cells.wpd', empty_first_cells_document)):
    with open(name, 'wb') as f:
        f.write(build())
