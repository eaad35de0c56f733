# The project's commands. `make test` and `make run` are the two a newcomer needs.
JOBS ?= $(shell nproc)
BUILD ?= build
CTEST = ctest --output-on-failure -j$(JOBS) --test-dir
# The project's own builds stop on any compiler warning.
WERROR = -DQVARN_WERROR=ON

.PHONY: all deps test-deps player build test run bench test-asan test-tsan test-ubsan \
	test-damage test-outside-close test-slot-orders test-synth-ends test-batch-lifetime \
	test-focus-changes fuzz format

all: build

# The player's packages; test-deps adds the tests' (both lists are in scripts/install-deps).
deps:
	scripts/install-deps

test-deps:
	scripts/install-deps --tests

# The player and the demo writer alone. A build folder made here leaves the tests and benchmarks
# out, since their packages may be missing; one that has them keeps them.
player: deps
	[ -f $(BUILD)/build.ninja ] || \
	  scripts/configure $(BUILD) $(WERROR) -DQVARN_TESTS=OFF -DQVARN_BENCH=OFF
	cmake --build $(BUILD) -j$(JOBS) --target qvarn-player mkdemo

build: test-deps
	scripts/configure $(BUILD) $(WERROR) -DQVARN_TESTS=ON -DQVARN_BENCH=ON
	cmake --build $(BUILD) -j$(JOBS)

test: build
	$(CTEST) $(BUILD)

run: player
	$(BUILD)/tools/mkdemo $(BUILD)/demo
	$(BUILD)/qvarn-player $(BUILD)/demo

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# The player tests read the sanitized player's errors whole, so the leak check lists no
# suppressions there, and some start it with a test library loaded before the sanitizer's.
test-asan: test-deps
	scripts/configure build-asan $(WERROR) -DQVARN_SANITIZE=address -DQVARN_BENCH=OFF
	cmake --build build-asan -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 $(CTEST) build-asan

# The text draws, text at the farthest places and zooms among them, on both routes and through
# the game's text and pictures, under the undefined-behaviour sanitizer with the conversions of
# doubles out of an int's range.
UBSAN_TEST_ENV = SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true
test-ubsan: test-deps
	scripts/configure build-ubsan $(WERROR) -DQVARN_SANITIZE=undefined -DQVARN_BENCH=OFF
	cmake --build build-ubsan -j$(JOBS) --target test_layer_graphics test_layer_graphics_gl \
	  test_game_presentation test_game_presentation_gl
	$(UBSAN_TEST_ENV) SDL_VIDEODRIVER=dummy build-ubsan/tests/test_layer_graphics \
	  --gtest_filter='*Text*:*String*:*Font*'
	$(UBSAN_TEST_ENV) SDL_VIDEODRIVER=offscreen build-ubsan/tests/test_layer_graphics_gl \
	  --gtest_filter='*Text*'
	$(UBSAN_TEST_ENV) SDL_VIDEODRIVER=dummy build-ubsan/tests/test_game_presentation \
	  --gtest_filter='RenderText*:*Picture*:*Golden*'
	$(UBSAN_TEST_ENV) SDL_VIDEODRIVER=offscreen build-ubsan/tests/test_game_presentation_gl

# The sanitized player on damaged copies of the demo game (scripts/damage-run): a table of how
# the runs ended, failing on a sanitizer report, a hang, a failed start with exit 0 or a lost save.
test-damage: test-deps
	scripts/configure build-asan $(WERROR) -DQVARN_SANITIZE=address -DQVARN_BENCH=OFF
	cmake --build build-asan -j$(JOBS) --target qvarn-player mkdemo qvapack test_constructor_marker
	scripts/damage-run build-asan --jobs $(JOBS)

test-tsan: test-deps
	scripts/configure build-tsan $(WERROR) -DQVARN_SANITIZE=thread -DQVARN_BENCH=OFF
	cmake --build build-tsan -j$(JOBS)
	TSAN_OPTIONS=suppressions=$(CURDIR)/scripts/tsan.supp $(CTEST) build-tsan

# The player's window ended from outside under a window manager (destroyed during the start, 1 to
# 2 s after it, on the map, or its X connection killed), each case 20 times on each route.
test-outside-close: build
	QVARN_OUTSIDE_END_RUNS=20 QVARN_PLAYER=$(BUILD)/qvarn-player QVARN_XVFB=$$(command -v Xvfb) \
	  QVARN_WINDOW_MANAGER=$$(command -v openbox) SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true \
	  $(BUILD)/tests/test_player_runs --gtest_filter='PlayerRunTest.AWindowEndedFromOutsideUnderAWindowManager*'

# The slot commands of two copies of a game among another program's changes of the slot files, in
# 1,000 random orders, two copies' keeps of a slot's file run in the middle of each other's, in
# 1,000 random orders, copies of a game storing into one slot in turns 1,000 times, and the
# copies' other cases (one that cannot go, a keep cut short), under the address sanitizer.
test-slot-orders: test-deps
	scripts/configure build-asan $(WERROR) -DQVARN_SANITIZE=address -DQVARN_BENCH=OFF
	cmake --build build-asan -j$(JOBS) --target test_game_save
	QVARN_SLOT_ORDERS=1000 QVARN_SLOT_STORES=1000 build-asan/tests/test_game_save \
	  --gtest_filter='ChangedSlotFile.NoOrderOfChangesLosesAFileAnotherProgramPut:SlotWriters.*:CopiesGiveWay.*'

# Ends of the MIDI synthesiser at random moments of its load, among plays, pauses and new loads,
# none waiting for the load: SYNTH_END_ORDERS orders under the address sanitizer, then under the
# thread sanitizer; and the sanitized player ended by SIGTERM at random moments of its load.
SYNTH_END_ORDERS ?= 200
test-synth-ends: test-deps
	scripts/configure build-asan $(WERROR) -DQVARN_SANITIZE=address -DQVARN_BENCH=OFF
	cmake --build build-asan -j$(JOBS) --target test_platform qvarn-player test_player_runs
	QVARN_SYNTH_END_ORDERS=$(SYNTH_END_ORDERS) SDL_AUDIODRIVER=dummy \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
	  build-asan/tests/test_platform --gtest_filter='MidiSynth.*'
	QVARN_SYNTH_END_RUNS=30 QVARN_PLAYER=build-asan/qvarn-player SDL_VIDEODRIVER=dummy \
	  SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  build-asan/tests/test_player_runs \
	  --gtest_filter='PlayerRunTest.ASigtermDuringTheMidiLoadEndsThePlayerCleanly'
	scripts/configure build-tsan $(WERROR) -DQVARN_SANITIZE=thread -DQVARN_BENCH=OFF
	cmake --build build-tsan -j$(JOBS) --target test_platform
	QVARN_SYNTH_END_ORDERS=$(SYNTH_END_ORDERS) SDL_AUDIODRIVER=dummy \
	  TSAN_OPTIONS=suppressions=$(CURDIR)/scripts/tsan.supp \
	  build-tsan/tests/test_platform --gtest_filter='MidiSynth.*'

# The 3D batch against what it reads, under ASan on the GL route of the offscreen driver: many
# random sequences of font makes, draws, clears, fills and frees compared with the software
# route, and the game whose text picture passes the font cache's 36 fonts in every frame. Leaks
# are test-asan's: the leak check's own tracer at times falls over at the end of a GL process.
BATCH_SEEDS ?= 300
GL_TEST_ENV = SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true \
	  ASAN_OPTIONS=detect_leaks=0
test-batch-lifetime: test-deps
	scripts/configure build-asan $(WERROR) -DQVARN_SANITIZE=address -DQVARN_BENCH=OFF
	cmake --build build-asan -j$(JOBS) --target test_layer_graphics_gl test_game_program_gl
	QVARN_BATCH_SEEDS=$(BATCH_SEEDS) $(GL_TEST_ENV) build-asan/tests/test_layer_graphics_gl \
	  --gtest_filter='BatchLifetime.*'
	@for sizes in 36 37; do \
	  $(GL_TEST_ENV) build-asan/tests/test_game_program_gl \
	    --gtest_filter="Sizes/GlFontSizes.*/$${sizes}Sizes" || exit 1; \
	done

# The focus taken by another window and given back at random moments of the start: 50 starts
# on each route (in a window and full screen, with and without the write-failure box); a
# full-screen game's focus going and coming back in its start, on its title and on its map, each
# way 12 times on each route; of the player and of the sanitized player. And the layer's routines
# under focus changes in random orders, 200 runs sanitized; the keys held into the focus and
# pressed after it in random orders of the window system's events, 2000 runs sanitized, and on an
# X server of their own.
test-focus-changes: build
	scripts/configure build-asan $(WERROR) -DQVARN_SANITIZE=address -DQVARN_BENCH=OFF
	cmake --build build-asan -j$(JOBS) --target qvarn-player test_layer_run_gl test_platform \
	  test_platform_x
	for player in $(BUILD)/qvarn-player build-asan/qvarn-player; do \
	  QVARN_FOCUS_CHANGE_RUNS=50 QVARN_FULL_SCREEN_RETURN_RUNS=4 QVARN_PLAYER=$$player \
	    QVARN_XVFB=$$(command -v Xvfb) QVARN_IMPORT=$$(command -v import) \
	    QVARN_WINDOW_MANAGER=$$(command -v openbox) SDL_AUDIODRIVER=dummy \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
	    MESA_SHADER_CACHE_DISABLE=true $(BUILD)/tests/test_player_runs \
	    --gtest_filter='PlayerRunTest.TheFocusChangingAtRandomMomentsOfTheStart*:Ways/FullScreenGameThatLosesTheFocus.*' \
	    || exit 1; \
	done
	QVARN_NESTED_PUMP_RUNS=200 SDL_VIDEODRIVER=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
	  build-asan/tests/test_layer_run_gl --gtest_filter='NestedPump.*'
	for tests in test_platform test_platform_x; do \
	  QVARN_FOCUS_HOLD_RUNS=2000 QVARN_XVFB=$$(command -v Xvfb) SDL_VIDEODRIVER=dummy \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
	    build-asan/tests/$$tests --gtest_filter='FocusHold*' || exit 1; \
	done

FUZZ_SECONDS ?= 600
fuzz: test-deps
	CC=clang CXX=clang++ scripts/configure build-fuzz $(WERROR) -DQVARN_FUZZ=ON -DQVARN_TESTS=ON -DQVARN_BENCH=OFF
	cmake --build build-fuzz -j$(JOBS)
	@for f in build-fuzz/tests/fuzz/fuzz_*; do \
	  name=$$(basename $$f | sed 's/^fuzz_//'); \
	  mkdir -p build-fuzz/corpus/$$name; \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp $$f -artifact_prefix=build-fuzz/ -max_total_time=$$(( $(FUZZ_SECONDS) / $$(ls build-fuzz/tests/fuzz/fuzz_* | wc -l) )) \
	    build-fuzz/corpus/$$name tests/fuzz/seeds/$$name || exit 1; \
	done

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i
