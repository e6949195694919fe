# The commands of the README. Each installs what is missing first.
BUILD_DIR ?= build
TEST_BUILD_DIR ?= build-tests
SANITIZE_BUILD_DIR ?= build-sanitize
FUZZ_BUILD_DIR ?= build-fuzz
# Seconds each fuzz target runs; FUZZ_TARGETS picks some of them (all when empty).
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
SOAK_FRAMES ?= 1000
# Three shader reloads between the samples: a few minutes at about a second a frame.
SOAK_SHORT_FRAMES ?= 200
JOBS ?= $(shell nproc)

.PHONY: run test test-sanitize bench fuzz soak soak-short setup build clean

run: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target ZarvoDemo
	$(BUILD_DIR)/demo/ZarvoDemo

test: setup
	cmake -S . -B $(TEST_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVO_WERROR=ON
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)
	scripts/with-display ctest --test-dir $(TEST_BUILD_DIR) --output-on-failure -j $(JOBS)

# Figures, not verdicts: the real scene timed pass by pass, in the Release build; then
# the CPU's share of a frame, under Mesa's no-op driver so that nothing is drawn; then
# the generated scenes (a town, a large model), drawn and under the no-op driver. The
# no-op driver runs without its worker thread: that keeps its work on the main thread,
# where it is counted, and Mesa 22.3's threaded no-op driver crashes in the GUI back
# end's buffer updates.
bench: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target zarvo_bench zarvo_cpu_bench zarvo_scene_bench zarvo_load_bench
	scripts/with-display $(BUILD_DIR)/bench/zarvo_bench
	scripts/with-display env GALLIUM_NOOP=true GALLIUM_THREAD=0 $(BUILD_DIR)/bench/zarvo_cpu_bench
	scripts/with-display $(BUILD_DIR)/bench/zarvo_scene_bench
	scripts/with-display env GALLIUM_NOOP=true GALLIUM_THREAD=0 $(BUILD_DIR)/bench/zarvo_scene_bench
	scripts/with-display $(BUILD_DIR)/bench/zarvo_load_bench

# The unit and GL tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
# the end-to-end tests drive the same code at far greater cost, so they stay out.
# Warnings are `make test`'s business: under the instrumentation GCC 12 warns of
# uninitialised values inside libstdc++'s <regex> that are not there.
test-sanitize: setup
	cmake -S . -B $(SANITIZE_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVO_WERROR=OFF \
	  -DZARVO_SANITIZE=address,undefined
	cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS)
	scripts/with-display ctest --test-dir $(SANITIZE_BUILD_DIR) --output-on-failure -j $(JOBS) -E '^e2e_'

# libFuzzer needs clang; its own build, with the sanitizers on.
fuzz: setup
	cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DZARVO_FUZZ=ON \
	  -DZARVO_SANITIZE=address,undefined
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target fuzz_targets
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz $(FUZZ_BUILD_DIR) $(FUZZ_TARGETS)

# Builds the soak in the build folder $(1) and runs it for $(2) frames. It prints its
# figures on standard error; the demo's console log goes to a file.
define run-soak
	cmake --build $(1) -j $(JOBS) --target zarvo_soak
	scripts/with-display $(1)/tests/soak/zarvo_soak $(2) >$(1)/soak-console.log
endef

# The viewer opening 50 models in turn in the build folder $(1) (about a minute). It
# prints its figures on standard error.
define run-viewer-soak
	cmake --build $(1) -j $(JOBS) --target zarvo_viewer_soak
	scripts/with-display $(1)/tests/soak/zarvo_viewer_soak >$(1)/viewer-soak-console.log
endef

soak: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	$(call run-soak,$(BUILD_DIR),$(SOAK_FRAMES))
	$(call run-viewer-soak,$(BUILD_DIR))

# The short soak CI runs, in the test build, so that it compiles only the soaks themselves.
soak-short: setup
	cmake -S . -B $(TEST_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVO_WERROR=ON
	$(call run-soak,$(TEST_BUILD_DIR),$(SOAK_SHORT_FRAMES))
	$(call run-viewer-soak,$(TEST_BUILD_DIR))

setup:
	@scripts/setup

clean:
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR) $(SANITIZE_BUILD_DIR) $(FUZZ_BUILD_DIR)
