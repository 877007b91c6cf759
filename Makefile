# Two commands do everything on a fresh Debian 12 machine: `make run` and `make test`.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
TEST_ENV = QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy

.PHONY: all deps configure build run test test-sanitize format-check bench trials fuzz deb clean

all: build

# Everything for building, testing, benchmarking and fuzzing; `make run` asks only for what
# building and playing need.
DEPS ?= all
deps:
	@bash scripts/install-deps $(DEPS)

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: DEPS = play
run: build
	./$(BUILD)/quellmar

test: build
	cd $(BUILD) && $(TEST_ENV) ctest --output-on-failure --no-tests=error -j$(JOBS)

# Every C++ file as the repository's .clang-format lays it out.
format-check: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# The same tests under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer; the
# end-to-end scripts have run once already.
test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUELLMAR_SANITIZE=ON -DQUELLMAR_BENCH=OFF
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	cd $(SANITIZE_BUILD) && $(TEST_ENV) ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j$(JOBS) -LE e2e

# Every fuzz target for FUZZ_SECONDS seconds, built by clang with libFuzzer apart from the normal build.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
		-DCMAKE_CXX_COMPILER=clang++ -DQUELLMAR_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	bash tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The kill trials with many kills per save path.
KILL_TRIALS ?= 1000
trials: build
	cd $(BUILD) && $(TEST_ENV) QUELLMAR_KILL_TRIALS=$(KILL_TRIALS) ctest --output-on-failure -L trials

bench: build
	bash bench/run.sh $(BUILD)

# The Debian package (dpkg-buildpackage) in $(DEB_OUT), checked by lintian; install it with
# `sudo apt-get install ./$(DEB_OUT)/quellmar_*.deb`.
DEB_OUT ?= build-deb
deb: DEPS = package
deb: deps
	JOBS=$(JOBS) bash packaging/build-deb.sh $(DEB_OUT)

# The categories a player keeps in $(BUILD)/Kat stay: everything else of the builds goes.
clean:
	@if [ -d $(BUILD)/Kat ]; then \
		find $(BUILD) -mindepth 1 -maxdepth 1 ! -name Kat -exec rm -rf {} +; \
		echo "Kategorie gracza zostały w $(BUILD)/Kat (the player's categories stay in $(BUILD)/Kat)."; \
	else \
		rm -rf $(BUILD); \
	fi
	rm -rf $(SANITIZE_BUILD) $(FUZZ_BUILD) $(DEB_OUT)
