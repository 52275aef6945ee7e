-- Line sources (NAME_linea.txt) and train sources (NAME_NUMBER-.txt). They
-- are kept in Windows-1252: read as such, and written back the same way.
-- A priority above that of the ".txt" extension, which patterns that start
-- with ".*" would otherwise come after.
vim.filetype.add({
  pattern = {
    ['.*_linea%.txt'] = { 'scenario', { priority = 10 } },
    ['.*%-%.txt'] = { 'scenario', { priority = 10 } },
  },
})

local group = vim.api.nvim_create_augroup('scenario_encoding', { clear = true })
local saved
vim.api.nvim_create_autocmd('BufReadPre', {
  group = group,
  pattern = { '*_linea.txt', '*-.txt' },
  callback = function()
    saved = vim.o.fileencodings
    vim.o.fileencodings = 'cp1252'
  end,
})
vim.api.nvim_create_autocmd('BufReadPost', {
  group = group,
  pattern = { '*_linea.txt', '*-.txt' },
  callback = function()
    if saved then vim.o.fileencodings, saved = saved, nil end
  end,
})
