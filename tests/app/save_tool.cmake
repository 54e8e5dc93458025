# Runs the real mergeforge-save executable against temporary data folders.
mf_add_process_tests(save_tool_tests FOLDER "${CMAKE_CURRENT_LIST_DIR}/save_tool"
                     EXE mergeforge-save EXE_MACRO MF_SAVE_TOOL DEPS persistence)
