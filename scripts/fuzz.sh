#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# Builds the libFuzzer targets of the phone link (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each of them for the
# given number of seconds on its seed corpus, side by side at low priority.
# CI (.ci/run) runs it for 20 s; a crash fails the run and its input is
# printed into the log.
#   scripts/fuzz.sh SECONDS [TARGET...]   targets: command_stream video_framing sps decoder
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${STAGORA_FUZZ_DIR:-$root/build-fuzz}"
seconds="${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}"
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(command_stream video_framing sps decoder)

phone="$root/sources/phone"
declare -A sources=(
  [command_stream]="$phone/CommandStreamSplitter.cpp $phone/PhoneStateMachine.cpp $phone/PhonePackets.cpp $phone/PacketReader.cpp $phone/PacketWriter.cpp"
  [video_framing]="$phone/VideoPacketAssembler.cpp $phone/ParseSpsSize.cpp"
  [sps]="$phone/ParseSpsSize.cpp"
  [decoder]="$phone/VideoPacketAssembler.cpp $phone/ParseSpsSize.cpp $phone/PhoneVideoDecoder.cpp $phone/H264Decoder.cpp $root/sources/BgraConverter.cpp"
)
# Targets that decode link FFmpeg.
declare -A libraries=(
  [decoder]="$(pkg-config --cflags --libs libavcodec libavutil libswscale)"
)

mkdir -p "$out"
for t in "${targets[@]}"; do
  [ -n "${sources[$t]:-}" ] || { echo "fuzz: unknown target $t" >&2; exit 2; }
  echo "fuzz: building $t"
  # shellcheck disable=SC2086
  clang++ -std=c++17 -g -O1 -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" "$root/bench/fuzz/fuzz_$t.cpp" ${sources[$t]} ${libraries[$t]:-} -o "$out/fuzz_$t"
  mkdir -p "$out/corpus/$t" "$out/crashes/$t"
done

# Seeds: a state reply in group 3, a report of group 1 with a pair and a
# triple, and one small video packet carrying an SPS. The decoder's seeds are
# real multi-picture streams at a few sizes and profiles (and one whose size
# changes midway), one NAL unit per packet; each also with the restart bit.
seeds=()
if command -v ffmpeg >/dev/null; then
  for stream in 64x48:baseline:4 96x64:main:6 176x144:high:8 48x32:baseline:12; do
    IFS=: read -r size profile frames <<<"$stream"
    f="$out/seed-$size-$profile.h264"
    [ -s "$f" ] || ffmpeg -loglevel error -y -f lavfi -i "testsrc=size=$size:rate=10" -frames:v "$frames" \
      -pix_fmt yuv420p -c:v libx264 -profile:v "$profile" -g 4 -f h264 "$f" || true
    [ -s "$f" ] && seeds+=("$f")
  done
  if [ -s "$out/seed-64x48-baseline.h264" ] && [ -s "$out/seed-96x64-main.h264" ]; then
    cat "$out/seed-64x48-baseline.h264" "$out/seed-96x64-main.h264" >"$out/seed-size-change.h264"
    seeds+=("$out/seed-size-change.h264")
  fi
fi
python3 - "$out/corpus" "${seeds[@]}" <<'PY'
import struct, sys, os
root = sys.argv[1]
def pkt(kind, body):
    head = 0x7FFA0000 | kind
    n = 12 + len(body)
    return struct.pack('<ii', head, n) + body + struct.pack('<I', ~head & 0xffffffff)
reply = pkt(0x0337, struct.pack('<iiii', 3, 7, 3, 0))
report = pkt(0x0337, struct.pack('<iiiiii iiii', 1, 7, 1, 1, 2, 5, 1, 4, 3, 9))
ack = pkt(0x0337, struct.pack('<iii', 2, 0, 8))
ctrl = pkt(0x0334, struct.pack('<ii', 4, 0))
sps = bytes.fromhex('0000000167640028acd940780227e5c044000003000400000300a03c60c6580000000168ebe3cb22c0')
video = b'\0' * 16 + struct.pack('<i', len(sps)) + b'\0' * 12 + sps + b'\0' * 4
def framed(stream):
    units = [u for u in stream.split(b'\0\0\0\1') if u]
    return b''.join(b'\0' * 16 + struct.pack('<i', len(u) + 4) + b'\0' * 12 + b'\0\0\0\1' + u + b'\0' * 4 for u in units)
decoder = []
for i, path in enumerate(sys.argv[2:]):
    body = framed(open(path, 'rb').read())
    decoder += [bytes([7 + i]) + body, bytes([0x87 + i]) + body]
seeds = {'decoder': decoder, 'command_stream': [b'\x05' + reply + report, b'\x01' + ctrl + ack + reply],
         'video_framing': [b'\x03' + video + video],
         'sps': [sps[4:]]}
for t, items in seeds.items():
    d = os.path.join(root, t)
    if not os.path.isdir(d):
        continue
    for i, s in enumerate(items):
        open(os.path.join(d, 'seed%d' % i), 'wb').write(s)
PY

pids=()
for t in "${targets[@]}"; do
  rm -rf "$out/crashes/$t" && mkdir -p "$out/crashes/$t"
  ( cd "$out/crashes/$t" || exit 1
    rc=0
    nice -n 19 "$out/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 \
      -rss_limit_mb=1024 "$out/corpus/$t" >"$out/fuzz_$t.log" 2>&1 || rc=$?
    echo "exit $rc" >>"$out/fuzz_$t.log" ) &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done

# A target fails when it found a crash, a leak, a time-out or memory running
# out (libFuzzer leaves the input in crashes/TARGET/), or when it ended with
# an error of its own. The input goes into the log (base64, and the first
# bytes in hex) with the end of the target's report, so that a CI log alone
# is enough to reproduce it.
status=0
for t in "${targets[@]}"; do
  log="$out/fuzz_$t.log"
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)"
  exit_line="$(tail -n 1 "$log")"
  mapfile -t found < <(cd "$out/crashes/$t" && ls | grep -E '^(crash|leak|timeout|oom|slow-unit)-' || true)
  echo "fuzz $t: ${runs:-0} executions in ${seconds}s, ${#found[@]} crash files ($exit_line)"
  if [ ${#found[@]} -gt 0 ] || [ "$exit_line" != "exit 0" ]; then
    status=1
    echo "---- fuzz $t: end of the report ($log)"
    grep -v -E '^#[0-9]+' "$log" | tail -n 60
    for f in "${found[@]}"; do
      input="$out/crashes/$t/$f"
      echo "---- fuzz $t: input $f ($(stat -c %s "$input") bytes); reproduce: $out/fuzz_$t FILE"
      echo "first bytes:"
      head -c 256 "$input" | od -A x -t x1z -v
      echo "base64 (decode with base64 -d > FILE):"
      base64 -w 76 "$input"
    done
  fi
done
exit $status
