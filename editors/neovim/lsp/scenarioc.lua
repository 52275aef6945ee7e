-- The scenario sources' language server, for Neovim 0.11 and later:
--   vim.opt.runtimepath:append('/path/to/editors/neovim')
--   vim.lsp.enable('scenarioc')
-- The program is `scenarioc` on the PATH (`scenarioc.exe` on Windows), or
-- the one vim.g.scenarioc_path names.
local program = vim.g.scenarioc_path
if program == nil or program == '' then
  program = vim.fn.has('win32') == 1 and 'scenarioc.exe' or 'scenarioc'
end

return {
  cmd = { program, 'lsp' },
  filetypes = { 'scenario' },
  -- A scenario is the pair of sources in one folder.
  root_dir = function(bufnr, on_dir)
    on_dir(vim.fs.dirname(vim.api.nvim_buf_get_name(bufnr)))
  end,
}
