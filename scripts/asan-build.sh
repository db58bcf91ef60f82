# Sourced by sanitize.sh and fuzz.sh: one clang build with AddressSanitizer
# and UBSan (every report fatal) in build-asan/, its code also instrumented
# for libFuzzer's coverage, so that the test suite and the fuzz harnesses
# share one compile of the tree. Needs $root; defines configure_asan_build.
asan_build="$root/build-asan"

configure_asan_build() {
  local flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  cmake -S "$root" -B "$asan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DHOOKLINE_BENCH=OFF -DHOOKLINE_FUZZ=ON >/dev/null
}
