# The content tool driven as a process: its commands on the shipped assets and on scratch copies.
mf_add_process_tests(content_tool_tests FOLDER "${CMAKE_CURRENT_LIST_DIR}/content_tool"
                     EXE mergeforge-content EXE_MACRO CONTENT_TOOL DEPS content)
