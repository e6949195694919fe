# The commands of the README. Each installs what is missing first.
BUILD_DIR ?= build
TEST_BUILD_DIR ?= build-tests
JOBS ?= $(shell nproc)

.PHONY: run test bench setup build clean

run: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target ZarvoDemo
	$(BUILD_DIR)/demo/ZarvoDemo

test: setup
	cmake -S . -B $(TEST_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVO_WERROR=ON
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)
	scripts/with-display ctest --test-dir $(TEST_BUILD_DIR) --output-on-failure -j $(JOBS)

# Figures, not verdicts: the real scene timed pass by pass, in the Release build.
bench: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target zarvo_bench
	scripts/with-display $(BUILD_DIR)/bench/zarvo_bench

setup:
	@scripts/setup

clean:
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR)
