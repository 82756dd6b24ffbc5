# Runs the statement reader over the example PDFs and scores its lines against their truth.
file(GLOB _pdfs RELATIVE ${EXAMPLES} ${EXAMPLES}/public/*.pdf)
list(SORT _pdfs)
execute_process(COMMAND ${READER} ${_pdfs} WORKING_DIRECTORY ${EXAMPLES}
                OUTPUT_FILE ${OUT} RESULT_VARIABLE _read)
if(NOT _read EQUAL 0)
  message(FATAL_ERROR "ravelune-releve did not read every example (exit ${_read})")
endif()
execute_process(COMMAND ${PYTHON} ${EXAMPLES}/score.py ${OUT} --corpus ${EXAMPLES} --set public
                        --min-f1-text 0.98
                RESULT_VARIABLE _score)
if(NOT _score EQUAL 0)
  message(FATAL_ERROR "the examples score below their bar (scorer exit ${_score})")
endif()
