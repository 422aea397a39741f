#!/usr/bin/env bash
# Builds the libFuzzer targets of the phone link (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each of them for the
# given number of seconds, side by side at low priority.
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
  [decoder]="$phone/VideoPacketAssembler.cpp $phone/ParseSpsSize.cpp $phone/H264Decoder.cpp $root/sources/BgraConverter.cpp"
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
# triple, and one small video packet carrying an SPS.
# The decoder's seed is a tiny real stream, one NAL unit per packet.
seed_stream="$out/seed.h264"
if [ ! -s "$seed_stream" ] && command -v ffmpeg >/dev/null; then
  ffmpeg -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=10 -frames:v 4 -c:v libx264 -f h264 "$seed_stream" || true
fi
python3 - "$out/corpus" "$seed_stream" <<'PY'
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
stream = open(sys.argv[2], 'rb').read() if len(sys.argv) > 2 and os.path.exists(sys.argv[2]) else b''
units = [u for u in stream.split(b'\0\0\0\1') if u]
framed = b''.join(b'\0' * 16 + struct.pack('<i', len(u) + 4) + b'\0' * 12 + b'\0\0\0\1' + u + b'\0' * 4 for u in units)
seeds = {'decoder': [b'\x07' + framed] if framed else [],'command_stream': [b'\x05' + reply + report, b'\x01' + ctrl + ack + reply],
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
  ( cd "$out/crashes/$t" && nice -n 19 "$out/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 \
      -rss_limit_mb=1024 "$out/corpus/$t" >"$out/fuzz_$t.log" 2>&1; echo "exit $?" >>"$out/fuzz_$t.log" ) &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done

status=0
for t in "${targets[@]}"; do
  log="$out/fuzz_$t.log"
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)"
  crashes="$(ls "$out/crashes/$t" | grep -c -E '^(crash|leak|timeout|oom)-' || true)"
  echo "fuzz $t: $runs executions in ${seconds}s, $crashes crash files ($(tail -n 1 "$log"))"
  [ "$crashes" = 0 ] || status=1
done
exit $status
