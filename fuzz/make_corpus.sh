#!/usr/bin/env bash
# Writes the seed corpora fuzz/corpus/<target>/ from the kit a build generated (its cabinet
# folder, packs and QR tables): a few small files of each kind each target reads. Files already
# there (the inputs of crashes found and fixed among them) stay.
#   bash fuzz/make_corpus.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$here/corpus
game=$build/cabinet/d/BRGAME
kit=$(mktemp -d)
trap 'rm -rf "$kit"' EXIT
"$build/tools/dspk/dspk" extract "$game/hxdata/data.bin" "$kit/data" > /dev/null
"$build/tools/dspk/dspk" extract "$game/hxdata/sound.bin" "$kit/sound" > /dev/null
mkdir -p "$out"/{wave_reader,picture,pak_reader,sound_table,xfile_reader,qr_tables,qr_list,store_files,ioboard_frames,pic_decoder}

# The n smallest files matching a pattern under a folder.
smallest() { find "$1" -type f -iname "$2" -printf '%s %p\n' | sort -n | head -n "$3" | cut -d' ' -f2-; }

# Waves: the smallest of each format tag the kit holds.
declare -A seen=()
while read -r f; do
  tag=$(od -An -tu2 -j20 -N2 "$f" | tr -d ' ')
  [ -n "${seen[$tag]:-}" ] && continue
  seen[$tag]=1
  cp "$f" "$out/wave_reader/kit_$(basename "$f" .WAV)_tag$tag.wav"
done < <(smallest "$kit/sound" '*.WAV' 400)

# The sound fixtures of the formats the kit does not use.
cp "$here/../tests/fixtures/sound/alaw_mono.wav" "$here/../tests/fixtures/sound/mulaw_stereo.wav" "$out/wave_reader/"

# Pictures: small PNG, JPEG and TGA of the kit, the error picture as a BMP, a 1-bit BMP.
for pattern in '*.PNG' '*.JPG' '*.TGA'; do
  for f in $(smallest "$kit/data" "$pattern" 2); do cp "$f" "$out/picture/kit_$(basename "$f")"; done
done
convert "$game/hxdata/ErrRes/Error.bmp" -resize 40x30 "BMP3:$out/picture/kit_error_small.bmp"
convert "$game/hxdata/ErrRes/Error.bmp" -resize 40x30 -monochrome -type bilevel "BMP3:$out/picture/kit_error_1bit.bmp"

# Pictures as operators' tools write them, and damaged ones: PNGs of a palette, grey with a
# transparent colour, 16 bits with alpha, interlaced, with the ancillary chunks the tools add;
# JPEGs progressive, grey, CMYK, YCCK and with restart markers; BMPs of 4, 8 (plain and run-length), 16 and 32 bits,
# the last without an alpha mask (padding that holds values) and with one; a run-length TGA, and
# TGAs of the kinds it is not (16 bits with the attribute bit, grey with alpha, 16-bit indices
# into a map from entry 10, rows right to left, pre-multiplied alpha in an extension area);
# pictures of a monitor's size and of a portrait; PNGs whose chunk runs past the end of the
# file or declares a gigabyte; pictures of each kind cut short.
im() { convert "$@" 2>/dev/null; }
pic=$out/picture
im -size 48x32 gradient:red-blue "PNG8:$pic/made_png8_palette.png"
im -size 48x32 gradient:white-black -depth 16 -alpha on -channel A -evaluate set 60% +channel "PNG64:$pic/made_png16_rgba.png"
im -size 48x32 gradient:white-black -interlace PNG "PNG24:$pic/made_png_interlaced.png"
im -size 48x32 gradient:yellow-green -set comment "a comment" "PNG24:$pic/made_png_text_chunks.png"
im -size 48x32 gradient:red-blue -interlace Plane -quality 80 "$pic/made_jpeg_progressive.jpg"
im -size 48x32 gradient:white-black -colorspace Gray "$pic/made_jpeg_grey.jpg"
cp "$here/../tests/fixtures/pictures/cmyk_gradient.jpg" "$pic/made_jpeg_cmyk.jpg"
cp "$here/../tests/fixtures/pictures/ycck_gradient.jpg" "$pic/made_jpeg_ycck.jpg"
cp "$here/../tests/fixtures/pictures/grey8_trns.png" "$pic/made_png_grey_trns.png"
cp "$here/../tests/fixtures/pictures/grey16_trns.png" "$pic/made_png_grey16_trns.png"
im -size 40x30 gradient:red-blue -colors 16 "BMP3:$pic/made_bmp4.bmp"
im -size 40x30 gradient:red-blue -colors 200 -compress None "BMP3:$pic/made_bmp8.bmp"
im -size 40x30 gradient:red-blue -colors 200 -compress RLE "BMP3:$pic/made_bmp8_rle.bmp"
im -size 40x30 gradient:red-blue -define bmp:subtype=RGB565 "BMP:$pic/made_bmp16_565.bmp"
im -size 40x30 gradient:red-blue -alpha on -channel A -evaluate set 50% +channel "BMP:$pic/made_bmp32_alpha_mask.bmp"
im -size 40x30 gradient:red-blue -alpha on -compress RLE "TGA:$pic/made_tga32_rle.tga"
for c in tc16_attribute grey16_alpha cmap16_e24_300_first10 tc24_bottom_right ext_type4_premultiplied; do
  cp "$here/../tests/fixtures/pictures/tga/$c.tga" "$pic/made_tga_$c.tga"
done
cp "$here/../tests/fixtures/pictures/rose_restart.jpg" "$pic/made_jpeg_restart.jpg"
im -size 600x800 xc:navy "PNG24:$pic/made_png_600x800.png"
im -size 1280x1024 xc:teal -quality 50 "$pic/made_jpeg_1280x1024.jpg"
python3 - "$pic" <<'PY'
import struct, sys, zlib
def chunk(kind, data, length=None):
    return struct.pack('>I', len(data) if length is None else length) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
head = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 1, 1, 8, 2, 0, 0, 0))
open(f'{sys.argv[1]}/made_png_bkgd_past_end.png', 'wb').write(head + struct.pack('>I', 0x7ffffff0) + b'bKGD' + bytes(6))
open(f'{sys.argv[1]}/made_png_itxt_1gb.png', 'wb').write(head + struct.pack('>I', 0x40000000) + b'iTXt' + b'k' * 24)
# 32 bits BI_RGB, 4 x 2, whose fourth bytes hold values: padding all the same.
pixels = bytes(v for i in range(8) for v in (10 * i, 20, 200 - 10 * i, 0x80 + i))
bmp = b'BM' + struct.pack('<IHHI', 54 + len(pixels), 0, 0, 54) + struct.pack('<IiiHHIIiiII', 40, 4, 2, 1, 32, 0, len(pixels), 0, 0, 0, 0)
open(f'{sys.argv[1]}/made_bmp32_padding.bmp', 'wb').write(bmp + pixels)
PY

# Pictures cut short, as a copy broken off part-way leaves them (of the photograph the tests
# use, whose data outweighs its headers): each kind at half its bytes, a progressive JPEG
# between its first two scans, a JPEG without its end marker.
fix=$here/../tests/fixtures/pictures
half() { head -c $(( $(stat -c %s "$1") / 2 )) "$1" > "$2"; }
half "$fix/rose.png" "$pic/made_png_cut.png"
half "$fix/rose.bmp" "$pic/made_bmp24_cut.bmp"
half "$fix/rose_baseline.jpg" "$pic/made_jpeg_baseline_cut.jpg"
half "$fix/rose_progressive.jpg" "$pic/made_jpeg_progressive_cut.jpg"
half "$fix/rose_raw.tga" "$pic/made_tga32_raw_cut.tga"
half "$fix/rose_rle.tga" "$pic/made_tga24_rle_cut.tga"
head -c -2 "$fix/rose_baseline.jpg" > "$pic/made_jpeg_no_end_marker.jpg"
python3 - "$fix/rose_progressive.jpg" "$pic/made_jpeg_progressive_cut_between_scans.jpg" <<'PY'
import sys
b = open(sys.argv[1], 'rb').read()
pos = 2  # the segments before the first scan, then the scan's header
while b[pos + 1] != 0xDA:
    pos += 2 + (b[pos + 2] << 8 | b[pos + 3])
pos += 2 + (b[pos + 2] << 8 | b[pos + 3])
while not (b[pos] == 0xFF and b[pos + 1] != 0 and not 0xD0 <= b[pos + 1] <= 0xD7):
    pos += 1  # the scan's data ends at the next marker
open(sys.argv[2], 'wb').write(b[:pos])
PY

# Packs: two small ones made by the kit's pack writer, of pictures and of sounds.
mkdir -p "$kit/p1" "$kit/p2"
for f in $(smallest "$kit/data" '*.PNG' 3); do cp "$f" "$kit/p1/"; done
"$build/tools/dspk/dspk" create "$out/pak_reader/kit_pictures.bin" "$kit/p1" > /dev/null
for f in $(smallest "$kit/sound" '*.WAV' 3); do cp "$f" "$kit/p2/"; done
"$build/tools/dspk/dspk" create --indexed "$out/sound_table/kit_sounds.bin" "$kit"/p2/* > /dev/null
cp "$out/sound_table/kit_sounds.bin" "$out/pak_reader/kit_sounds.bin"

# Meshes: the smallest of the kit as text, the smallest also as binary tokens and compressed,
# runs of empty binary lists for the fuzzer to grow, and the compressed run of 100,000 empty
# lists that once exhausted the reader's stack.
for f in $(smallest "$kit/data" '*.X' 3); do cp "$f" "$out/xfile_reader/kit_$(basename "$f")"; done
f=$(smallest "$kit/data" '*.X' 1)
"$build/tools/xconv/xconv" --bin "$f" "$out/xfile_reader/kit_$(basename "$f" .X)_bin.x"
"$build/tools/xconv/xconv" --bin --zip --block 1024 "$f" "$out/xfile_reader/kit_$(basename "$f" .X)_bzip.x"
python3 - "$out/xfile_reader" <<'PY'
import struct, sys, zlib
def name(s): return struct.pack('<HI', 1, len(s)) + s
def frame(body): return name(b'Frame') + name(b'Runs') + struct.pack('<H', 10) + body + struct.pack('<H', 11)
def lists(token, *values): return struct.pack(f'<HI{len(values)}I', token, len(values), *values)
def compressed(file):
    # The whole size, then blocks of {u16 size, u16 compressed size with "CK", "CK", deflate}.
    body, out = file[16:], [file[:8] + b'bzip0032' + struct.pack('<I', len(file))]
    for block in (body[at:at + 32768] for at in range(0, len(body), 32768)):
        z = zlib.compressobj(9, zlib.DEFLATED, -15)
        data = z.compress(block) + z.flush()
        out.append(struct.pack('<HH', len(block), len(data) + 2) + b'CK' + data)
    return b''.join(out)
header = b'xof 0303bin 0032'
runs = (lists(6) * 400 + lists(7) * 400 + lists(6, 1, 2)) * 2
open(f'{sys.argv[1]}/binary_list_runs.x', 'wb').write(header + frame(runs))
open(f'{sys.argv[1]}/empty_lists_100000_bzip.x', 'wb').write(compressed(header + frame(lists(6) * 100000)))
PY

# QR tables: the version and level bytes, then the table file.
for f in qrv1_0 qrv2_1 qrv4_3; do
  v=${f#qrv}; v=${v%_*}; l=${f##*_}
  { printf "\\x$(printf %02x $((v - 1)))\\x$(printf %02x "$l")"; cat "$build/qrdata/$f.dat"; } > "$out/qr_tables/kit_$f.bin"
done
{ printf '\x00\x05'; cat "$build/qrdata/rsc16.dat" 2>/dev/null || true; } > "$out/qr_tables/kit_rsc16.bin"

# QR lists: the operator's plain list, and the same list for the stored-list path (odd first
# byte, a scrambling word and a line count before the text).
cp "$build/cabinet/usb/rqrdlist.rqr" "$out/qr_list/kit_plain.rqr"
lines=$(grep -c '' "$build/cabinet/usb/rqrdlist.rqr")
{ printf '\x01\x2a\x00\x00\x00'; printf "\\x$(printf %02x "$lines")"; cat "$build/cabinet/usb/rqrdlist.rqr"; } > "$out/qr_list/kit_stored.bin"

# Bookkeeping files: the main file's length, then a main and a backup of three equal copies of
# a record, one with a damaged byte in one copy.
python3 - "$out/store_files" <<'PY'
import struct, sys
copy = 8480
record = bytearray(copy)
struct.pack_into('<I', record, 0x40, 3)        # boot count
struct.pack_into('<II', record, 0x848, 12, 4)  # TOTAL, NOW
struct.pack_into('<I', record, 0x858, 10)      # master volume
whole = bytes(record) * 3
damaged = bytearray(whole)
damaged[0x848] ^= 0xFF
for name, main, backup in (('kit_equal', whole, whole), ('kit_damaged_main', bytes(damaged), whole)):
    open(f'{sys.argv[1]}/{name}.bin', 'wb').write(struct.pack('<I', len(main)) + main + backup)
PY

# Board frames: inputs at rest, a coin, the switches.
printf '#FF #EF #FF #FB #FF #FD #FF #F7 #FF @   ' > "$out/ioboard_frames/kit_inputs.txt"
echo "corpora written to $out"
