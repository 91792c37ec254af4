# Benchmarks that print figures. Not part of the default build or of ctest:
# cmake --build build/host --target nirva_agent_save_bench
add_executable(nirva_agent_save_bench EXCLUDE_FROM_ALL
               "${CMAKE_CURRENT_SOURCE_DIR}/../bench/agent-save/agent_save_bench.cpp")
target_link_libraries(nirva_agent_save_bench PRIVATE nirva_core)
