# The two entry points: `make run` starts the program, `make test` runs the suite.
# `make build` builds everything with the benchmarks, `make bench` runs them.
.PHONY: deps run test build bench clean

deps:
	./scripts/install-deps.sh

build: deps
	. scripts/ccache-env.sh && \
	  cmake -S . -B build -G Ninja $$TALMI_CMAKE_LAUNCHER -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DTALMI_BENCH=ON && \
	  cmake --build build

bench: build
	for b in build/bench/*_bench; do echo "== $$b"; QT_QPA_PLATFORM=offscreen "$$b" || exit 1; done

run: deps
	./scripts/run-demo.sh

test: deps
	./scripts/run-tests.sh

clean:
	rm -rf build build-asan build-tsan
